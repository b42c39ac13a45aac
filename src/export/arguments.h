#pragma once

#include <string>

#include "tables/export_formats.h"

// What a run of zandrel-export is asked to do.
struct Arguments {
  const char* input = nullptr;
  const char* output = nullptr;
  ExportFormat format = ExportFormat::Chr;
  std::string name; // of the text formats' tables
};

// Reads the command line: [--format F] [--name NAME] INPUT OUTPUT, as command_line/options.h
// reads every program's. F is --format's, or the one OUTPUT's ending chooses; NAME is
// --name's, or the stem of OUTPUT's file name made an identifier.
Arguments ParseArguments(int argc, char* argv[]);
