/* The entry point of a portable program on x86-64, in place of the C
   library's Scrt1.o, whose _start calls __libc_start_main@GLIBC_2.34
   (see program_init.c for what changed then). This one calls the version
   every glibc since 2.2.5 has, with the program's own init routine.

   On entry: %rdx is the dynamic linker's finaliser, (%rsp) is argc and
   argv starts at 8(%rsp). __libc_start_main(main, argc, argv, init, fini,
   rtld_fini, stack_end) never returns. */
#include <cet.h> /* the control-flow protection note, so the program keeps it */

	.text
	.globl	_start
	.type	_start, @function
_start:
	.cfi_startproc
	.cfi_undefined rip /* the outermost frame: unwinding stops here */
	_CET_ENDBR
	xorl	%ebp, %ebp /* no caller frame */
	movq	%rdx, %r9 /* rtld_fini */
	popq	%rsi /* argc */
	movq	%rsp, %rdx /* argv */
	andq	$-16, %rsp
	pushq	%rax /* padding: the call below finds a 16-byte aligned stack */
	pushq	%rsp /* stack_end, the seventh argument */
	xorl	%r8d, %r8d /* fini: none, the dynamic linker runs the fini array */
	leaq	vornix_run_init_array(%rip), %rcx /* init */
	leaq	main(%rip), %rdi
	call	*__libc_start_main@GOTPCREL(%rip)
	hlt /* not reached */
	.cfi_endproc
	.size	_start, . - _start

	.symver	__libc_start_main, __libc_start_main@GLIBC_2.2.5

/* What Scrt1.o also defines: the mark by which the C library tells a
   program built against its current stdio from one built against the
   stdio of glibc 2.0. */
	.section .rodata.cst4, "aM", @progbits, 4
	.globl	_IO_stdin_used
	.type	_IO_stdin_used, @object
	.size	_IO_stdin_used, 4
	.align	4
_IO_stdin_used:
	.long	0x20001

	.section .note.GNU-stack, "", @progbits
