// The fastest a reader of these documents can be: Expat alone, with
// handlers that do nothing and large reads straight into its buffer.
// Usage: expat_baseline <file.xml>; exit status 0 when well-formed.
#include <expat.h>

#include <cstdio>

static void on_start(void *, const XML_Char *, const XML_Char **) {}
static void on_end(void *, const XML_Char *) {}
static void on_text(void *, const XML_Char *, int) {}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  FILE *file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 2;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetElementHandler(parser, on_start, on_end);
  XML_SetCharacterDataHandler(parser, on_text);
  const int size = 1 << 20;
  for (;;) {
    void *buffer = XML_GetBuffer(parser, size);
    size_t count = std::fread(buffer, 1, size, file);
    int is_final = count < static_cast<size_t>(size);
    if (XML_ParseBuffer(parser, static_cast<int>(count), is_final) == XML_STATUS_ERROR) {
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
