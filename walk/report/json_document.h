// A JSON document written as it goes, through RapidJSON's streaming Writer,
// with the members that every document of the program writes alike.
#pragma once

#include <rapidjson/writer.h>

#include <cstdint>
#include <string>

#include "engine/line_stats.h"
#include "util/base64.h"
#include "walk/report/document_name.h"
#include "walk/report/output_buffer.h"
#include "walk/report/stat_fields.h"

struct CJsonDocument {
  COutputBuffer out;
  rapidjson::Writer<COutputBuffer> writer{out};

  void Key(const char* key) { writer.Key(key); }
  void String(const std::string& text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }
  // Writes the member `key` with a string or a number.
  void Member(const char* key, const std::string& text) {
    Key(key);
    String(text);
  }
  void Member(const char* key, std::int64_t number) {
    Key(key);
    writer.Int64(number);
  }
  // Writes "path" and, for a path or name that is not UTF-8, "pathBytes".
  void Path(const std::string& path, bool nameReplaced = false) {
    const CDocumentName name = MakeDocumentName(path);
    Member("path", name.text);
    if (name.replaced || nameReplaced) Member("pathBytes", EncodeBase64(path));
  }
  // Writes the eight numbers of a statistics block.
  void Stats(const CLineStats& stats) {
    for (const CStatField& field : kStatFields) Member(field.name, field.value(stats));
  }
  // Writes a statistics block as an object that begins with its files.
  void CountedStats(const CLineStats& stats) {
    writer.StartObject();
    Member("files", stats.files);
    Stats(stats);
    writer.EndObject();
  }
};
