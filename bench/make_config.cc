// Writes a configuration document of about the given size in the shape of
// the files pidefgen is made for: identical drives, as a robot or an axis
// system has them, each with its information, sync managers, PDOs, mailbox
// settings and CoE start-up commands, register init commands with long
// hexadecimal data and distributed clocks; cyclic frames; and a process
// image with the given number of input and output variables, named from
// their drive and lying on its PDO entries.
//
// Usage: make_config <megabytes> <variables>
// The drives fill whatever the process image leaves of the size, so two
// documents with the same variables and different sizes differ only
// outside the process image.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Makes repeatable filler: the same seed gives the same digits, so two runs with the same
// arguments write the same document. Two digits stand for each byte, so 64 bytes give 128
// characters.
std::string hex_data(unsigned seed, int bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string data;
  data.reserve(static_cast<size_t>(bytes) * 2);
  for (int i = 0; i < bytes * 2; ++i) {
    // Unsigned arithmetic wraps on overflow by definition, which this generator relies on; with a
    // signed seed the overflow would be undefined.
    seed = seed * 1103515245u + 12345u;
    // The digit comes from bits 16 to 19 because the lowest bits of such a generator repeat after
    // very few steps.
    data += digits[(seed >> 16) & 15];
  }
  return data;
}

// An entry of a drive's PDO: its object, bits, name and type; an index of 0
// is a gap.
struct pdo_entry {
  unsigned index;
  int bits;
  const char *name;
  const char *type;
};
constexpr int per_drive = 5;      // variables of each direction
// The sum of the bits in each table below, gap included: 16 + 32 + 32 + 16 + 8 + 8 = 112, or 14
// bytes. drive_head() writes the same 14 as the DefaultSize of Sm2 and Sm3, so a change to a
// table's lengths has to reach both places.
constexpr int drive_bits = 112;   // the length of each range
using pdo_entries = pdo_entry[per_drive + 1];
// The order is the layout: an entry starts where the bits before it end, here at 0, 16, 48, 80 and
// 96. The gap has to stay last, since variable() picks among the first per_drive entries and would
// otherwise name a variable after it.
const pdo_entries inputs = {{0x6041, 16, "Status word", "UINT"},
                            {0x6064, 32, "Position actual value", "DINT"},
                            {0x606c, 32, "Velocity actual value", "DINT"},
                            {0x6077, 16, "Torque actual value", "INT"},
                            {0x6061, 8, "Modes of operation display", "SINT"},
                            {0, 8, "", ""}};
const pdo_entries outputs = {{0x6040, 16, "Control word", "UINT"},
                             {0x607a, 32, "Target position", "DINT"},
                             {0x60ff, 32, "Target velocity", "DINT"},
                             {0x6071, 16, "Target torque", "INT"},
                             {0x6060, 8, "Modes of operation", "SINT"},
                             {0, 8, "", ""}};

// The bytes of a number as a CoE download's data: little-endian hexadecimal.
std::string little_endian(unsigned value, int bytes) {
  std::string text;
  char byte[3];
  for (int i = 0; i < bytes; ++i) {
    // Two digits and the terminating zero fill the three characters. For the value 0x60410010 and
    // 4 bytes the text grows as 10, 00, 41, 60, giving "10004160".
    std::snprintf(byte, sizeof byte, "%02x", (value >> (8 * i)) & 0xffu);
    text += byte;
  }
  return text;
}

// The index is printed in decimal here, so 0x1600 appears as 5632, while pdo() writes its indexes
// in the #x form. The data goes through the fixed buffer, where snprintf would cut off what does
// not fit; the callers pass at most 8 digits.
std::string coe_command(const char *comment, unsigned index, int subindex, const std::string &data) {
  char text[512];
  std::snprintf(text, sizeof text,
                "          <InitCmd><Transition>PS</Transition><Comment>%s</Comment><Timeout>0</Timeout><Ccs>1</Ccs>"
                "<Index>%u</Index><SubIndex>%d</SubIndex><Data>%s</Data></InitCmd>\n",
                comment, index, subindex, data.c_str());
  return text;
}

// A PDO and the CoE commands that map it.
void pdo(const char *kind, int sm, unsigned index, const pdo_entries &entries, std::string *text,
         std::string *commands) {
  char line[256];
  std::snprintf(line, sizeof line, "        <%s Sm=\"%d\"><Index>#x%04x</Index><Name>%s</Name>\n", kind, sm, index,
                kind[0] == 'T' ? "Inputs" : "Outputs");
  *text += line;
  *commands += coe_command("clear pdo entries", index, 0, "00");
  int mapped = 0;
  for (const pdo_entry &entry : entries) {
    if (entry.index == 0) {
      std::snprintf(line, sizeof line, "          <Entry><Index>#x0</Index><BitLen>%d</BitLen></Entry>\n", entry.bits);
    } else {
      std::snprintf(line, sizeof line,
                    "          <Entry><Index>#x%04x</Index><SubIndex>0</SubIndex><BitLen>%d</BitLen><Name>%s</Name>"
                    "<DataType>%s</DataType></Entry>\n",
                    entry.index, entry.bits, entry.name, entry.type);
    }
    *text += line;
    *commands += coe_command("download pdo entry", index, ++mapped,
                             little_endian(entry.index << 16 | static_cast<unsigned>(entry.bits), 4));
  }
  *commands += coe_command("download pdo entry count", index, 0, little_endian(static_cast<unsigned>(mapped), 1));
  std::snprintf(line, sizeof line, "        </%s>\n", kind);
  *text += line;
}

std::string init_cmd(int drive, int index, const char *transition, unsigned ado, const std::string &data) {
  char head[512];
  std::snprintf(head, sizeof head,
                "        <InitCmd>\n"
                "          <Transition>%s</Transition>\n"
                "          <Comment>init command %d of drive %d</Comment>\n"
                "          <Timeout>1000</Timeout>\n"
                "          <Ado>%u</Ado>\n"
                "          <Data>",
                transition, index, drive, ado);
  // The data is joined on outside the fixed buffer, so its length is not bound by the size of
  // head.
  return std::string(head) + data + "</Data>\n          <Retries>3</Retries>\n        </InitCmd>\n";
}

// Both drive_head() and variable() take the name from here, so a variable's name begins with
// exactly the name of its slave. Drive 1 is "Slave_1001 [Drive ]".
std::string drive_name(int number) { return "Slave_" + std::to_string(1000 + number) + " [Drive ]"; }

// The slave's identity, ranges and sync managers.
std::string drive_head(int number) {
  char info[2048];
  std::snprintf(info, sizeof info,
                "    <Slave>\n"
                "      <Info>\n"
                "        <Name>%s</Name>\n"
                "        <PhysAddr>%d</PhysAddr>\n"
                "        <AutoIncAddr>%d</AutoIncAddr>\n"
                "        <VendorId>#x0000009a</VendorId>\n"
                "        <ProductCode>#x00030924</ProductCode>\n"
                "        <RevisionNo>#x%08x</RevisionNo>\n"
                "        <SerialNo>0</SerialNo>\n"
                "      </Info>\n"
                "      <ProcessData>\n"
                "        <Send><BitStart>%d</BitStart><BitLength>%d</BitLength></Send>\n"
                "        <Recv><BitStart>%d</BitStart><BitLength>%d</BitLength></Recv>\n"
                "        <Sm0 Type=\"MBoxOut\"><StartAddress>#x1000</StartAddress><ControlByte>#x26</ControlByte>"
                "<Enable>1</Enable></Sm0>\n"
                "        <Sm1 Type=\"MBoxIn\"><StartAddress>#x1400</StartAddress><ControlByte>#x22</ControlByte>"
                "<Enable>1</Enable></Sm1>\n"
                "        <Sm2 Type=\"Outputs\"><StartAddress>#x1800</StartAddress><DefaultSize>14</DefaultSize>"
                "<ControlByte>#x64</ControlByte><Enable>1</Enable><Pdo>#x1600</Pdo></Sm2>\n"
                "        <Sm3 Type=\"Inputs\"><StartAddress>#x1c00</StartAddress><DefaultSize>14</DefaultSize>"
                "<ControlByte>#x20</ControlByte><Enable>1</Enable><Pdo>#x1a00</Pdo></Sm3>\n",
                drive_name(number).c_str(), 1000 + number, (65536 - number) % 65536, 0x10000 * (1 + number % 3),
                208 + drive_bits * (number - 1), drive_bits, 208 + drive_bits * (number - 1), drive_bits);
  return info;
}

std::string drive(int number) {
  std::string text = drive_head(number), commands;
  // The sync manager and PDO numbers repeat those in the Sm2 and Sm3 lines of drive_head().
  pdo("RxPdo", 2, 0x1600, outputs, &text, &commands);
  pdo("TxPdo", 3, 0x1a00, inputs, &text, &commands);
  // The data is the PDO's index in little-endian order: "0016" is 0x1600, and "001a" below is
  // 0x1a00. The index goes into subindex 1 before the count makes it count.
  commands += coe_command("download pdo 0x1c12 index", 0x1c12, 1, "0016");
  commands += coe_command("download pdo 0x1c12 count", 0x1c12, 0, "01");
  commands += coe_command("download pdo 0x1c13 index", 0x1c13, 1, "001a");
  commands += coe_command("download pdo 0x1c13 count", 0x1c13, 0, "01");
  commands += coe_command("mode of operation", 0x6060, 0, "08");
  text += "      </ProcessData>\n"
          "      <Mailbox>\n"
          "        <Send><Start>4096</Start><Length>128</Length></Send>\n"
          "        <Recv><Start>5120</Start><Length>128</Length></Recv>\n"
          "        <Protocol>CoE</Protocol>\n"
          "        <CoE>\n          <InitCmds>\n" +
          commands + "          </InitCmds>\n        </CoE>\n      </Mailbox>\n      <InitCmds>\n";
  text += init_cmd(number, 0, "PS", 0x0980, "0003");
  // The three long commands go to registers 0x808, 0x810 and 0x818. Seeds are 131 apart from drive
  // to drive, so with i below 4 no two commands of neighbouring drives share one.
  for (int i = 1; i < 4; ++i)
    text += init_cmd(number, i, i < 2 ? "IP" : "PS", 0x800u + 8u * static_cast<unsigned>(i),
                     hex_data(static_cast<unsigned>(number * 131 + i), 64));
  return text + "      </InitCmds>\n"
                "      <DC><ReferenceClock>" + (number == 1 ? "true" : "false") +
         "</ReferenceClock><CycleTime0>1000000</CycleTime0><CycleTime1>0</CycleTime1><ShiftTime>0</ShiftTime></DC>\n"
         "    </Slave>\n";
}

// Variable number of a direction, on its PDO entry of drive
// number / per_drive + 1; one in ten with a comment.
std::string variable(const char *kind, const pdo_entries &entries, int number) {
  // Number 7 gives drive 2 and entry 2, the velocity. The 16 and 32 bits before it make bit 48, so
  // its offset is 208 + 112 + 48 = 368.
  const int drive = number / per_drive + 1, entry = number % per_drive;
  int bit = 0;
  for (int e = 0; e < entry; ++e) bit += entries[e].bits;
  char text[512];
  // Ten is a multiple of per_drive, so a comment falls on the first entry of a drive, the status
  // or control word, and on odd-numbered drives: variable 0 on drive 1, variable 10 on drive 3.
  const std::string comment =
      number % 10 == 0 ? "          <Comment><![CDATA[" + std::string(entries[entry].name) + " of drive " +
                             std::to_string(drive) + "]]></Comment>\n"
                       : "";
  std::snprintf(text, sizeof text,
                "        <Variable>\n          <Name>%s.%s.%s</Name>\n%s          <DataType>%s</DataType>\n"
                "          <BitSize>%d</BitSize>\n          <BitOffs>%d</BitOffs>\n        </Variable>\n",
                drive_name(drive).c_str(), kind, entries[entry].name, comment.c_str(), entries[entry].type,
                entries[entry].bits, 208 + drive_bits * (drive - 1) + bit);
  return text;
}

std::string section(const char *kind, const pdo_entries &entries, int count) {
  std::string body;
  for (int i = 0; i < count; ++i) body += variable(kind, entries, i);
  char head[128];
  // The count is rounded up to whole drives before it becomes bytes: 12 variables take 3 drives,
  // 42 bytes.
  std::snprintf(head, sizeof head, "      <%s>\n        <ByteSize>%d</ByteSize>\n", kind,
                (count + per_drive - 1) / per_drive * drive_bits / 8);
  return head + body + "      </" + kind + ">\n";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_config <megabytes> <variables>\n");
    return 2;
  }
  const double target = std::atof(argv[1]) * 1024 * 1024;
  const int variables = std::atoi(argv[2]);
  // Inputs get the extra variable when the number is odd: 5 gives 3 inputs and 2 outputs. The
  // image is built before any drive, although it is written after them, because its size decides
  // how much room the drives have.
  std::string image = "    <ProcessImage>\n" + section("Inputs", inputs, variables - variables / 2) +
                      section("Outputs", outputs, variables / 2) + "    </ProcessImage>\n";
  std::string head =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<EtherCATConfig xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
      "                Version=\"1.3\">\n  <Config>\n"
      "    <Master>\n      <Info>\n        <Name>Benchmark master</Name>\n"
      "        <Destination>ffffffffffff</Destination>\n        <Source>020000000001</Source>\n"
      "        <EtherType>88a4</EtherType>\n      </Info>\n    </Master>\n";
  std::string cyclic = "    <Cyclic>\n      <CycleTime>1000</CycleTime>\n      <Frame>\n";
  for (int i = 0; i < 4; ++i)
    cyclic += "        <Cmd><State>OP</State><Cmd>12</Cmd><Addr>" + std::to_string(65536 * i) +
              "</Addr><DataLength>1024</DataLength><Cnt>3</Cnt><InputOffs>26</InputOffs>"
              "<OutputOffs>26</OutputOffs></Cmd>\n";
  cyclic += "      </Frame>\n    </Cyclic>\n";
  std::string tail = "  </Config>\n</EtherCATConfig>\n";

  double written = static_cast<double>(head.size() + cyclic.size() + image.size() + tail.size());
  std::fwrite(head.data(), 1, head.size(), stdout);
  // Every variable lies in a drive, whatever the size.
  const int needed = (variables - variables / 2 + per_drive - 1) / per_drive;
  // The size is tested before each drive, so the last one may carry the document past the target.
  // The needed count follows the inputs, the larger half: 12 variables give 6 inputs and at least
  // 2 drives, even for a target of 0. Each drive is written at once, so memory does not grow with
  // the size.
  for (int number = 1; written < target || number <= needed; ++number) {
    std::string text = drive(number);
    written += static_cast<double>(text.size());
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fwrite(cyclic.data(), 1, cyclic.size(), stdout);
  std::fwrite(image.data(), 1, image.size(), stdout);
  std::fwrite(tail.data(), 1, tail.size(), stdout);
  // Output may still sit in the stdio buffer here; flushing it explicitly lets a failure at this
  // point, such as a full disk, reach the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
