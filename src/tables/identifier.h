#pragma once

#include <string>

// The names of the text formats' tables.

// Letters, digits and '_' of ASCII, at least one, not starting with a digit.
bool IsIdentifier(const std::string& text);

// The stem of the file name that ends `path` (after the last '/' or '\', before the last '.'),
// made an identifier: each other byte becomes '_', and one '_' goes before a leading digit.
// Empty where the stem is.
std::string IdentifierOfPath(const char* path);
