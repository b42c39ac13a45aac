#pragma once

#include <optional>
#include <string>

#include "tables/export_formats.h"

// What a run of zandrel-export is asked to do.
struct Arguments {
  const char* input = nullptr;
  const char* output = nullptr;
  ExportFormat format = ExportFormat::Chr;
  std::string name;               // of the text formats' tables
  std::optional<Zx0Version> pack; // --pack zx0 or zx0-classic
  bool packOrder = false;         // --order pack
  const char* runtime = nullptr;  // --runtime's directory, which asks for nothing else
};

// Reads the command line: [--format F] [--name NAME] [--pack P] [--order O] INPUT OUTPUT, as
// command_line/options.h reads every program's. F is --format's, or the one OUTPUT's ending
// chooses; NAME is --name's, or the stem of OUTPUT's file name made an identifier. A BLOAD
// image cannot be packed. Or: --runtime DIR, alone.
Arguments ParseArguments(int argc, char* argv[]);
