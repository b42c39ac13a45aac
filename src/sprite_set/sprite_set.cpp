#include "sprite_set/sprite_set.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int kSmallPatterns = 256;
constexpr int kLargePatterns = 64;
constexpr int kHalf = 8;

// The ways every line of a frame may still be written, and the rows they give each layer.
struct LineWays {
  std::vector<LineWay> choices;
  std::vector<std::array<std::uint16_t, kMostLayersNeeded>> rows; // for each choice
};

std::vector<LineWays> WaysOf(const LayerTable& table, const SpriteSheet& sheet, int frame, int layers) {
  std::vector<LineWays> lines(static_cast<std::size_t>(sheet.size));
  for (int y = 0; y < sheet.size; ++y) {
    const std::uint8_t* line = FrameLine(sheet, frame, y);
    LineWays& ways = lines[static_cast<std::size_t>(y)];
    ways.choices = LineChoices(table, ColoursOf(line, sheet.size), layers);
    for (const LineWay& choice : ways.choices) {
      std::array<std::uint16_t, kMostLayersNeeded> rows{};
      for (std::size_t layer = 0; layer < kMostLayersNeeded; ++layer) {
        rows[layer] = LayerRow(line, sheet.size, choice.uShownAs, choice.colours[layer]);
      }
      ways.rows.push_back(rows);
    }
  }
  return lines;
}

// Row y of a pattern, the leftmost pixel in bit 15.
std::uint16_t RowOf(const Pattern& pattern, int size, int y) {
  const auto at = static_cast<std::size_t>(y);
  if (size == kSmallSprite) {
    return static_cast<std::uint16_t>(pattern[at] << kHalf);
  }
  return static_cast<std::uint16_t>(pattern[at] << kHalf | pattern[at + kLargeSprite]);
}

Pattern PatternOf(const std::vector<std::uint16_t>& rows, int size) {
  Pattern pattern(static_cast<std::size_t>(size == kSmallSprite ? kSmallSprite : 2 * kLargeSprite));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    pattern[y] = static_cast<std::uint8_t>(rows[y] >> kHalf);
    if (size == kLargeSprite) {
      pattern[y + kLargeSprite] = static_cast<std::uint8_t>(rows[y] & 0xFFu);
    }
  }
  return pattern;
}

// Whether every line can give `layer` the rows of `pattern`.
bool AllLinesGive(const std::vector<LineWays>& lines, std::size_t layer, const Pattern& pattern, int size) {
  for (std::size_t y = 0; y < lines.size(); ++y) {
    const std::uint16_t row = RowOf(pattern, size, static_cast<int>(y));
    const auto& rows = lines[y].rows;
    if (std::none_of(rows.begin(), rows.end(), [&](const auto& given) { return given[layer] == row; })) {
      return false;
    }
  }
  return true;
}

// Keeps of each line the ways that give `layer` the rows of `pattern`.
void KeepGiving(std::vector<LineWays>& lines, std::size_t layer, const Pattern& pattern, int size) {
  for (std::size_t y = 0; y < lines.size(); ++y) {
    const std::uint16_t row = RowOf(pattern, size, static_cast<int>(y));
    LineWays kept;
    for (std::size_t way = 0; way < lines[y].rows.size(); ++way) {
      if (lines[y].rows[way][layer] == row) {
        kept.choices.push_back(lines[y].choices[way]);
        kept.rows.push_back(lines[y].rows[way]);
      }
    }
    lines[y] = kept;
  }
}

// Of each line's ways, the one with the colours of the line above where there is one, else the first.
std::vector<std::size_t> ChosenWays(const std::vector<LineWays>& lines) {
  std::vector<std::size_t> chosen(lines.size(), 0);
  for (std::size_t y = 1; y < lines.size(); ++y) {
    const LayerColours& above = lines[y - 1].choices[chosen[y - 1]].colours;
    const auto& choices = lines[y].choices;
    const auto same = std::find_if(choices.begin(), choices.end(),
                                   [&above](const LineWay& way) { return way.colours == above; });
    if (same != choices.end()) {
      chosen[y] = static_cast<std::size_t>(same - choices.begin());
    }
  }
  return chosen;
}

int NumberOf(std::vector<Pattern>& patterns, const Pattern& pattern) {
  const auto found = std::find(patterns.begin(), patterns.end(), pattern);
  if (found != patterns.end()) {
    return static_cast<int>(found - patterns.begin());
  }
  patterns.push_back(pattern);
  return static_cast<int>(patterns.size()) - 1;
}

void AddFrame(const LayerTable& table, const SpriteSheet& sheet, int frame, int layers, SpriteSet& set) {
  std::vector<LineWays> lines = WaysOf(table, sheet, frame, layers);
  for (std::size_t layer = 0; layer < static_cast<std::size_t>(layers); ++layer) {
    for (const Pattern& pattern : set.patterns) {
      if (AllLinesGive(lines, layer, pattern, sheet.size)) {
        KeepGiving(lines, layer, pattern, sheet.size);
        break;
      }
    }
  }
  const std::vector<std::size_t> chosen = ChosenWays(lines);
  set.frames.push_back({static_cast<int>(set.sprites.size()), layers});
  for (std::size_t layer = 0; layer < static_cast<std::size_t>(layers); ++layer) {
    Sprite sprite;
    std::vector<std::uint16_t> rows(lines.size());
    for (std::size_t y = 0; y < lines.size(); ++y) {
      rows[y] = lines[y].rows[chosen[y]][layer];
      const std::uint8_t colour = lines[y].choices[chosen[y]].colours[layer];
      sprite.uColours[y] = static_cast<std::uint8_t>(colour | (layer == 0 ? 0 : kCcBit));
    }
    sprite.pattern = NumberOf(set.patterns, PatternOf(rows, sheet.size));
    set.sprites.push_back(sprite);
  }
}

int LayersOfFrame(const LayerTable& table, const SpriteSheet& sheet, int frame, int* line) {
  int most = 0;
  for (int y = 0; y < sheet.size; ++y) {
    const int layers = MinimumLayers(table, ColoursOf(FrameLine(sheet, frame, y), sheet.size));
    if (layers > most) {
      most = layers;
      if (line != nullptr) {
        *line = y;
      }
    }
  }
  return most;
}

} // namespace

int MostPatterns(int size) { return size == kSmallSprite ? kSmallPatterns : kLargePatterns; }

int FrameLayers(const SpriteSheet& sheet, int frame, int* line) {
  return LayersOfFrame(MakeLayerTable(sheet.same), sheet, frame, line);
}

// Each limit is checked as soon as a frame is added, so that a sheet that passes one costs no
// more than the frames up to it: a frame scans every pattern made so far.
SpriteResult MakeSpriteSet(const SpriteSheet& sheet, int maxLayers, SpriteSet& set, SpriteFault& fault) {
  set = SpriteSet{};
  set.size = sheet.size;
  const LayerTable table = MakeLayerTable(sheet.same);
  for (int frame = 0; frame < sheet.frameCount; ++frame) {
    int line = 0;
    fault.frame = frame;
    const int layers = LayersOfFrame(table, sheet, frame, &line);
    if (layers > maxLayers) {
      fault.line = line;
      fault.colours = ColoursOf(FrameLine(sheet, frame, line), sheet.size);
      fault.layers = layers;
      return SpriteResult::TooManyLayers;
    }
    AddFrame(table, sheet, frame, layers, set);
    ++set.framesOfLayers[static_cast<std::size_t>(layers)];
    fault.count = static_cast<int>(set.patterns.size());
    fault.most = MostPatterns(sheet.size);
    if (fault.count > fault.most) {
      return SpriteResult::TooManyPatterns;
    }
    fault.count = static_cast<int>(set.sprites.size());
    fault.most = kMaxSprites;
    if (fault.count > fault.most) {
      return SpriteResult::TooManySprites;
    }
  }
  return SpriteResult::Made;
}
