// P/Invoke declarations of the VornixDllFun interface: the four exports
// (cdecl) and the two packed records of 11 and 560 bytes. Built as the
// assembly Vornix.dll, with Vornix.dll.config beside it for Mono.
using System;
using System.Runtime.InteropServices;

namespace Vornix
{
    [StructLayout(LayoutKind.Sequential, Pack = 1)]
    public struct ComputerIDRecord
    {
        // The folded disk serial (least significant byte first), or the
        // volume serial (most significant byte first).
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 4)] public byte[] Number;
        // The caller's tag, copied with bytes 0-3; like them not written
        // when only the Ethernet average answered.
        public byte Tag;
        // Only without a disk serial: the averaged Ethernet MAC.
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 6)] public byte[] Mac;
    }

    [StructLayout(LayoutKind.Sequential, Pack = 1)]
    public struct NameAndMACRecord
    {
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 8)] public byte[] Mac;
        // Up to four IPv4 addresses and masks, first octet most significant.
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 4)] public uint[] Ip;
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 4)] public uint[] Mask;
        // Bytes 0-131 are written, NUL-terminated.
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 260)] public byte[] Description;
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 260)] public byte[] Name;
    }

    public static class Native
    {
        // On Linux, Mono maps it to libVornixDllFun.so.0 (Vornix.dll.config),
        // found through the loader's search; VornixDllFun.dll on Windows. A
        // process loads only a DLL of its own bitness, so a Windows host
        // ships the pair of its architecture beside it: the zip's x86\bin
        // for a 32-bit process, x64\bin for a 64-bit one (an "Any CPU"
        // program: Environment.Is64BitProcess).
        const string Library = "VornixDllFun";

        // Every call returns 1 for success, 0 for failure, and fills memory
        // the caller owns and sizes.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int GetComputerID(ref ComputerIDRecord id, byte tag);

        // address: first octet most significant, 0 for the first Ethernet
        // adapter; mac: 8 bytes of room.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int GetIPMAC(uint address, [Out] byte[] mac);

        // records null to count; then an array of that many (and a few more).
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int GetNameAndMAC([In, Out] NameAndMACRecord[] records, ref int count);

        // address in network order (first octet in the lowest byte); mac: 6 bytes.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int GetReMoteIPMAC(uint address, [Out] byte[] mac);
    }
}
