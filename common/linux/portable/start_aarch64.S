/* The entry point of a portable program on aarch64, in place of the C
   library's Scrt1.o, whose _start calls __libc_start_main@GLIBC_2.34
   (see program_init.c for what changed then). This one calls the version
   every glibc on aarch64 has (GLIBC_2.17), with the program's own init
   routine.

   On entry: x0 is the dynamic linker's finaliser, [sp] is argc and argv
   starts at [sp, #8]. __libc_start_main(main, argc, argv, init, fini,
   rtld_fini, stack_end) never returns. */

	.text
	.globl	_start
	.type	_start, %function
_start:
	.cfi_startproc
	.cfi_undefined x30 /* the outermost frame: unwinding stops here */
	mov	x29, #0 /* no caller frame */
	mov	x30, #0
	mov	x5, x0 /* rtld_fini */
	ldr	x1, [sp] /* argc */
	add	x2, sp, #8 /* argv */
	mov	x6, sp /* stack_end */
	mov	x4, #0 /* fini: none, the dynamic linker runs the fini array */
	adrp	x3, vornix_run_init_array /* init */
	add	x3, x3, :lo12:vornix_run_init_array
	adrp	x0, main
	add	x0, x0, :lo12:main
	bl	__libc_start_main
	brk	#0 /* not reached */
	.cfi_endproc
	.size	_start, . - _start

	.symver	__libc_start_main, __libc_start_main@GLIBC_2.17

/* What Scrt1.o also defines: the mark by which the C library tells a
   program built against its current stdio from one built against the
   stdio of glibc 2.0. */
	.section .rodata, "a", %progbits
	.globl	_IO_stdin_used
	.type	_IO_stdin_used, %object
	.size	_IO_stdin_used, 4
	.align	2
_IO_stdin_used:
	.word	0x20001

	.section .note.GNU-stack, "", %progbits
