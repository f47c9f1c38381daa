// A small C# host: the identity and the Ethernet adapters, through the
// P/Invoke declarations. Exits 0 when the records have the C sizes and the
// tag comes back.
using System;
using System.Runtime.InteropServices;
using System.Text;
using Vornix;

static class Program
{
    const int SpareRecords = 8;

    static string Hex(byte[] bytes, int length, string separator)
    {
        var parts = new string[length];
        for (int i = 0; i < length; ++i) parts[i] = bytes[i].ToString("x2");
        return string.Join(separator, parts);
    }

    static string Text(byte[] field)
    {
        int end = Array.IndexOf(field, (byte)0, 0, 132);
        return Encoding.UTF8.GetString(field, 0, end < 0 ? 132 : end);
    }

    static string Dotted(uint value)
    {
        return string.Format("{0}.{1}.{2}.{3}", value >> 24, (value >> 16) & 0xFF,
                             (value >> 8) & 0xFF, value & 0xFF);
    }

    static int Main()
    {
        int idSize = Marshal.SizeOf(typeof(ComputerIDRecord));
        int recordSize = Marshal.SizeOf(typeof(NameAndMACRecord));
        Console.WriteLine("record sizes: {0} and {1}", idSize, recordSize);

        var id = new ComputerIDRecord { Number = new byte[4], Mac = new byte[6] };
        int answered = Native.GetComputerID(ref id, 9);
        Console.WriteLine("computer id: {0} {1:x2} {2} (result {3})", Hex(id.Number, 4, " "), id.Tag,
                          Hex(id.Mac, 6, " "), answered);

        // Count, then fill an array with room for adapters that appear
        // between the calls. A count of 0 may be a failure that passes:
        // no fill then.
        int count = 0;
        Native.GetNameAndMAC(null, ref count);
        var records = new NameAndMACRecord[Math.Max(count, 0) + SpareRecords];
        int filled = 0;
        if (count > 0) Native.GetNameAndMAC(records, ref filled);
        filled = Math.Min(filled, records.Length);
        Console.WriteLine("Ethernet adapters: {0}", filled);
        for (int i = 0; i < filled; ++i)
        {
            Console.WriteLine("  {0} {1} {2}/{3} {4}", Text(records[i].Name), Hex(records[i].Mac, 6, "-"),
                              Dotted(records[i].Ip[0]), Dotted(records[i].Mask[0]),
                              Text(records[i].Description));
        }

        var mac = new byte[8];
        if (Native.GetIPMAC(0, mac) == 1) Console.WriteLine("first adapter: {0}", Hex(mac, 6, "-"));
        return idSize == 11 && recordSize == 560 && id.Tag == 9 ? 0 : 1;
    }
}
