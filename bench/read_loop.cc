// pidefgen's read loop alone: fread into one buffer of the given size and
// XML_Parse per chunk, with handlers that do nothing. Run with 512 and with
// 65536 it shows what the chunk size costs the parse.
// Usage: read_loop <file.xml> <chunk bytes>; exit status 0 when well-formed.
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

static void on_start(void *, const XML_Char *, const XML_Char **) {}
static void on_end(void *, const XML_Char *) {}
static void on_text(void *, const XML_Char *, int) {}

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  const long chunk = std::strtol(argv[2], nullptr, 10);
  if (chunk < 1 || chunk > (1 << 24)) return 2;
  FILE *file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 2;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetElementHandler(parser, on_start, on_end);
  XML_SetCharacterDataHandler(parser, on_text);
  std::vector<char> buffer(static_cast<size_t>(chunk));
  for (;;) {
    size_t count = std::fread(buffer.data(), 1, buffer.size(), file);
    int is_final = count < buffer.size();
    if (XML_Parse(parser, buffer.data(), static_cast<int>(count), is_final) == XML_STATUS_ERROR) {
      std::fprintf(stderr, "%s at line %lu\n", XML_ErrorString(XML_GetErrorCode(parser)),
                   XML_GetCurrentLineNumber(parser));
      return 1;
    }
    if (is_final) break;
  }
  XML_ParserFree(parser);
  std::fclose(file);
  return 0;
}
