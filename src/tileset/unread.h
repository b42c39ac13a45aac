#pragma once

#include "tileset/tile_set.h"

// The load outcome of a read that did not give the file; `notOfKind` for a file of another size.
inline LoadResult Unread(ReadResult result, LoadResult notOfKind) {
  switch (result) {
  case ReadResult::CannotOpen:
    return LoadResult::CannotOpen;
  case ReadResult::WrongSize:
    return notOfKind;
  case ReadResult::Read:
  case ReadResult::CannotRead:
    break;
  }
  return LoadResult::CannotRead;
}
