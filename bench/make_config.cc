// Writes a configuration document of about the given size in the shape of
// the files pidefgen is made for: devices with their information, process
// data descriptions, mailbox settings and init commands with long
// hexadecimal data, cyclic frames, and a process image with the given
// number of input and output variables.
//
// Usage: make_config <megabytes> <variables>
// The devices fill whatever the process image leaves of the size, so two
// documents with the same variables and different sizes differ only
// outside the process image.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string hex_data(unsigned seed, int bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string data;
  data.reserve(static_cast<size_t>(bytes) * 2);
  for (int i = 0; i < bytes * 2; ++i) {
    seed = seed * 1103515245u + 12345u;
    data += digits[(seed >> 16) & 15];
  }
  return data;
}

std::string init_cmd(int device, int index, const char *transition, int data_bytes) {
  char head[512];
  std::snprintf(head, sizeof head,
                "        <InitCmd>\n"
                "          <Transition>%s</Transition>\n"
                "          <Comment>init command %d of device %d</Comment>\n"
                "          <Timeout>1000</Timeout>\n"
                "          <Ado>%d</Ado>\n"
                "          <Data>",
                transition, index, device, 0x800 + 8 * index);
  return std::string(head) + hex_data(static_cast<unsigned>(device * 131 + index), data_bytes) +
         "</Data>\n"
         "          <Retries>3</Retries>\n"
         "        </InitCmd>\n";
}

std::string pdo(const char *kind, int device, int index, int entries) {
  std::string text = "        <" + std::string(kind) + " Fixed=\"true\" Sm=\"" + (kind[0] == 'T' ? "3" : "2") + "\">\n";
  char line[256];
  std::snprintf(line, sizeof line, "          <Index>#x%04x</Index>\n          <Name>%s %d</Name>\n",
                (kind[0] == 'T' ? 0x1a00 : 0x1600) + index, kind, index);
  text += line;
  for (int e = 0; e < entries; ++e) {
    std::snprintf(line, sizeof line,
                  "          <Entry><Index>#x%04x</Index><SubIndex>%d</SubIndex><BitLen>16</BitLen>"
                  "<Name>Channel %d</Name><DataType>UINT</DataType></Entry>\n",
                  0x6000 + 16 * device % 0x1000, e + 1, e + 1);
    text += line;
  }
  return text + "        </" + kind + ">\n";
}

std::string device(int number) {
  char info[1024];
  std::snprintf(info, sizeof info,
                "    <Slave>\n"
                "      <Info>\n"
                "        <Name>Device %d (I/O module)</Name>\n"
                "        <PhysAddr>%d</PhysAddr>\n"
                "        <AutoIncAddr>%d</AutoIncAddr>\n"
                "        <VendorId>0</VendorId>\n"
                "        <ProductCode>%d</ProductCode>\n"
                "        <RevisionNo>%d</RevisionNo>\n"
                "        <SerialNo>0</SerialNo>\n"
                "      </Info>\n"
                "      <ProcessData>\n"
                "        <Send><BitStart>%d</BitStart><BitLength>64</BitLength></Send>\n"
                "        <Recv><BitStart>%d</BitStart><BitLength>64</BitLength></Recv>\n",
                number, 1000 + number, (65536 - number) % 65536, 0x10000 * (number % 50),
                number % 7, 208 + 64 * number, 208 + 64 * number);
  std::string text = info;
  text += pdo("TxPdo", number, 0, 4);
  text += pdo("RxPdo", number, 0, 4);
  text += "      </ProcessData>\n"
          "      <Mailbox>\n"
          "        <Send><Start>4096</Start><Length>128</Length></Send>\n"
          "        <Recv><Start>4224</Start><Length>128</Length></Recv>\n"
          "        <Protocol>CoE</Protocol>\n"
          "        <CoE>\n          <InitCmds>\n";
  for (int i = 0; i < 4; ++i) text += init_cmd(number, i, "PS", 32);
  text += "          </InitCmds>\n        </CoE>\n      </Mailbox>\n      <InitCmds>\n";
  for (int i = 0; i < 6; ++i) text += init_cmd(number, 10 + i, i < 3 ? "IP" : "PS", 64);
  return text + "      </InitCmds>\n    </Slave>\n";
}

std::string variable(const char *kind, int number, int bit_offs) {
  char text[512];
  int width = number % 3 == 0 ? 16 : 1;
  if (number % 10 == 0) {
    std::snprintf(text, sizeof text,
                  "        <Variable>\n          <Name>Device %d.%s.Channel %d</Name>\n"
                  "          <Comment><![CDATA[Channel %d of device %d, scaled value]]></Comment>\n"
                  "          <DataType>%s</DataType>\n          <BitSize>%d</BitSize>\n"
                  "          <BitOffs>%d</BitOffs>\n        </Variable>\n",
                  number / 8, kind, number % 8 + 1, number % 8 + 1, number / 8,
                  width == 16 ? "UINT" : "BOOL", width, bit_offs);
  } else {
    std::snprintf(text, sizeof text,
                  "        <Variable>\n          <Name>Device %d.%s.Channel %d</Name>\n"
                  "          <DataType>%s</DataType>\n          <BitSize>%d</BitSize>\n"
                  "          <BitOffs>%d</BitOffs>\n        </Variable>\n",
                  number / 8, kind, number % 8 + 1, width == 16 ? "UINT" : "BOOL", width, bit_offs);
  }
  return text;
}

std::string section(const char *kind, int count) {
  std::string body;
  int bit_offs = 208;
  for (int i = 0; i < count; ++i) {
    body += variable(kind, i, bit_offs);
    bit_offs += i % 3 == 0 ? 16 : 1;
  }
  char head[128];
  std::snprintf(head, sizeof head, "      <%s>\n        <ByteSize>%d</ByteSize>\n", kind,
                (bit_offs + 7) / 8);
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
  std::string image = "    <ProcessImage>\n" + section("Inputs", variables - variables / 2) +
                      section("Outputs", variables / 2) + "    </ProcessImage>\n";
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
  for (int number = 1; written < target; ++number) {
    std::string text = device(number);
    written += static_cast<double>(text.size());
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fwrite(cyclic.data(), 1, cyclic.size(), stdout);
  std::fwrite(image.data(), 1, image.size(), stdout);
  std::fwrite(tail.data(), 1, tail.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
