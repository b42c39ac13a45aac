#pragma once

// What a run of zandrel-import is asked to do.
enum class OutputFormat { Sc4, Tvk };

struct Arguments {
  const char* input = nullptr;
  const char* output = nullptr;
  OutputFormat format = OutputFormat::Sc4;
  const char* base = nullptr;         // --base FILE
  const char* palette = nullptr;      // --palette FILE
  const char* clashPicture = nullptr; // --show-clashes PICTURE.png
  bool fit = false;
};

// Reads the command line: [--base FILE] [--palette FILE] [--fit] [--show-clashes PICTURE.png]
// INPUT OUTPUT, options anywhere before a "--", each value also as --option=VALUE, and "-" a
// path like any other. OUTPUT must end in .sc4 or .tvk, in any case. Answers --help, -h and
// --version, and ends the run on a usage error, through messages.h.
Arguments ParseArguments(int argc, char* argv[]);
