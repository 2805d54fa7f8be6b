#include "writer/json_listing.h"

#include <rapidjson/writer.h>

#include <string>

#include "writer/section_output.h"

namespace {

// RapidJSON's output stream: its bytes go into the section's buffer.
struct json_stream {
  using Ch = char;
  section_output *out;
  void Put(char c) { out->add(std::string_view(&c, 1)); }
  void Flush() {}
};

// Every string is escaped by RapidJSON. The texts are UTF-8: Expat hands
// over nothing else, and the reader cuts texts between characters.
using json_writer = rapidjson::Writer<json_stream>;

void put_text(json_writer *writer, std::string_view text) {
  writer->String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// A text of the run, not of the configuration, as a document of its own:
// the writer starts afresh.
void put_root_text(json_writer *writer, json_stream *stream, std::string_view text) {
  writer->Reset(*stream);
  put_text(writer, well_formed_utf8(text));
}

void put_variable(json_writer *writer, const listed_variable &variable) {
  writer->StartObject();
  writer->Key("direction");
  writer->String(direction_name(variable.kind));
  writer->Key("number");
  writer->Int(variable.number);
  writer->Key("name");
  put_text(writer, variable.name);
  writer->Key("bit_offset");
  writer->Int(variable.bit_offset);
  writer->Key("bit_length");
  variable.has_bit_length ? writer->Int(variable.bit_length) : writer->Null();
  writer->Key("data_type");
  variable.has_data_type ? put_text(writer, variable.data_type) : (void)writer->Null();
  writer->Key("c_type");
  variable.c_type.empty() ? writer->Null() : writer->String(variable.c_type.c_str());
  writer->Key("identifier");
  variable.identifier.empty() ? (void)writer->Null() : put_text(writer, variable.identifier);
  writer->Key("slave");
  variable.slave >= 0 ? writer->Int(variable.slave) : writer->Null();
  writer->Key("slave_bit_offset");
  variable.slave >= 0 ? writer->Int(variable.slave_bit_offset) : writer->Null();
  writer->EndObject();
}

void put_field(json_writer *writer, const configured_slave &slave, const char *key, slave_field field) {
  writer->Key(key);
  slave.has(field) ? writer->Uint(slave[field]) : writer->Null();
}

void put_ranges(json_writer *writer, const configured_slave &slave, direction kind) {
  writer->StartArray();
  for (const slave_range &range : slave.ranges) {
    if (range.kind != kind) continue;
    writer->StartObject();
    writer->Key("bit_offset");
    writer->Int(range.bit_offset);
    writer->Key("bit_length");
    writer->Int(range.bit_length);
    writer->EndObject();
  }
  writer->EndArray();
}

void put_slave(json_writer *writer, size_t number, const configured_slave &slave) {
  writer->StartObject();
  writer->Key("number");
  writer->Uint64(number);
  writer->Key("name");
  put_text(writer, slave.name);
  put_field(writer, slave, "position", slave_field::position);
  put_field(writer, slave, "station", slave_field::station);
  put_field(writer, slave, "vendor_id", slave_field::vendor_id);
  put_field(writer, slave, "product_code", slave_field::product_code);
  put_field(writer, slave, "revision", slave_field::revision);
  put_field(writer, slave, "serial", slave_field::serial);
  writer->Key("inputs");
  put_ranges(writer, slave, direction::input);
  writer->Key("outputs");
  put_ranges(writer, slave, direction::output);
  writer->EndObject();
}

// The elements of an array, one per line; put writes one as a document of
// its own.
template <class Put>
void put_lines(section_output *out, const char *key, bool last, size_t count, Put put) {
  out->add("  \"", key, "\": [");
  for (size_t i = 0; i < count; ++i) {
    out->add(i == 0 ? "\n    " : ",\n    ");
    put(i);
  }
  out->add(count == 0 ? "]" : "\n  ]", last ? "\n" : ",\n");
}

}  // namespace

int write_json_listing(FILE *file, const listing &facts) {
  section_output out(file);
  json_stream stream{&out};
  json_writer writer(stream);
  out.add("{\n  \"format\": ", int64_t{json_listing_format}, ",\n  \"generator\": ");
  put_root_text(&writer, &stream, facts.generator);
  out.add(",\n  \"configuration\": ");
  put_root_text(&writer, &stream, facts.configuration);
  out.add(",\n  \"bitoffs_origin\": ", int64_t{facts.bitoffs_origin}, ",\n");
  for (direction kind : {direction::input, direction::output}) {
    out.add("  \"", direction_name(kind), "s\": [");
    bool first = true;
    for_each_listed(facts, kind, [&](const listed_variable &variable) {
      out.add(first ? "\n    " : ",\n    ");
      first = false;
      writer.Reset(stream);
      put_variable(&writer, variable);
    });
    out.add(first ? "],\n" : "\n  ],\n");
  }
  const std::vector<configured_slave> &slaves = facts.slaves->slaves->slaves;
  put_lines(&out, "slaves", false, slaves.size(), [&](size_t k) {
    writer.Reset(stream);
    put_slave(&writer, k, slaves[k]);
  });
  const std::vector<std::string> &warnings = *facts.warnings;
  put_lines(&out, "warnings", true, warnings.size(), [&](size_t k) { put_root_text(&writer, &stream, warnings[k]); });
  out.add("}\n");
  out.flush();
  return out.error;
}
