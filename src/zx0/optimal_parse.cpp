#include "zx0/optimal_parse.h"

#include <algorithm>

#include "zx0/elias.h"

// The fewest bits are found by a dynamic program over the input from left to right. A state
// is a position k (the first k bytes are in blocks), the last offset o, and whether the last
// block was literals or a copy (a repeat and a new offset allow the same blocks next):
//   Lit(k, o)   literals end at k; next may come a repeat from o or a new offset;
//   Copy(k, o)  a copy from o ends at k; next may come literals or a new offset;
//   Best(k)     the fewest bits of any state at k, all a new offset needs.
// In bits, counting the bit of L that holds the first bit of the length's code once:
//   literals of n   1 + Elias(n) + 8n   (the stream's first block has no leading 0)
//   repeat of n     1 + Elias(n)
//   new offset o    Elias(h(o)) + 8 + Elias(n - 1), n >= 2
//   end mark        1 + Elias(256)
// A bit byte is placed where its first bit is needed, which moves bytes but adds none, so the
// stream takes ceil(bits / 8) bytes and the fewest bits are the fewest bytes.
//
// Each transition takes the least, over where the block starts, of a state's cost plus the
// block's: Copy(k, o) over starts inside the run of bytes that equal those o back, Lit(k, o)
// over every earlier Copy(j, o). Elias codes grow by steps, so no single start wins for all
// later k; a short list of starts does. Between two starts the later is at least as good
// whenever its cost is not above the earlier's (its block is shorter, its code no longer),
// so each list keeps only costs rising towards the earliest, and none more than the longest
// code above the earliest: the list stays a handful long and the work is about one step per
// position and offset whose bytes match.
//
// Only the Best costs are kept for every position; the cut is found from the end backwards,
// going over one offset's states again whenever the way back reaches it.

namespace {

constexpr int kUnreached = 1 << 29;
constexpr int kEndMarkBits = 1 + EliasBits(kEndMark);

struct Candidate {
  int value = kUnreached;
  int at = -1;
};

// Possible starts of a block ending later: (value, at) with a value that, plus the Elias code
// of the block's length, gives the cost of the block ending there.
class Starts {
public:
  void Attach(Candidate* items) { items_ = items; }
  void Clear() { count_ = 0; }

  // `slack`: the longest Elias code a length can take, past which a start never catches up.
  void Add(int value, int at, int slack) {
    while (count_ > 0 && items_[count_ - 1].value >= value) {
      --count_;
    }
    if (count_ == 0 || value <= items_[0].value + slack) {
      items_[count_++] = {value, at};
    }
  }

  // The start with the least value + Elias(to - at), `elias` a table by length.
  Candidate Best(int to, const int* elias) const {
    Candidate best;
    for (int i = 0; i < count_; ++i) {
      const int cost = items_[i].value + elias[to - items_[i].at];
      if (cost < best.value) {
        best = {cost, items_[i].at};
      }
    }
    return best;
  }

private:
  Candidate* items_ = nullptr;
  int count_ = 0;
};

struct Input {
  const std::uint8_t* bytes;
  int size;
  std::vector<int> elias; // by length, 0 unused
  int slack;              // the longest code of a length
};

Input InputOf(const std::uint8_t* bytes, std::size_t size) {
  Input input{bytes, static_cast<int>(size), std::vector<int>(size + 1), EliasBits(size)};
  for (std::size_t n = 1; n <= size; ++n) {
    input.elias[n] = EliasBits(n);
  }
  return input;
}

// Offsets that can be copied from somewhere in the input.
int MaxOffset(const Input& input) { return std::min(input.size - 1, static_cast<int>(kMaxOffset)); }

// One offset's part of the program: its open lists of starts.
struct OffsetTrack {
  int runStart = 0;     // where the bytes began to equal those `offset` back
  Starts repeatStarts;  // Lit(j, o) inside the run
  Starts newStarts;     // Best(j) inside the run
  Starts literalStarts; // Copy(j, o) - 8j, anywhere before
};

constexpr int kListsPerTrack = 3;

struct Step {
  int copy = kUnreached; // Copy(k, o)
  Candidate copyFrom;
  BlockKind copyKind = BlockKind::Repeat;
  int literals = kUnreached; // Lit(k, o), kept only where a repeat could start
  Candidate literalsFrom;
};

// Takes offset o's states to position k, given Best at every position before k - 1.
Step Advance(OffsetTrack& track, int offset, int k, const Input& input, const int* best) {
  const std::uint8_t* bytes = input.bytes;
  const int* elias = input.elias.data();
  const bool copyEndsHere = k - 1 >= offset && bytes[k - 1] == bytes[k - 1 - offset];
  const bool copyStartsHere = k < input.size && bytes[k] == bytes[k - offset];
  Step step;
  if (copyEndsHere) {
    if (k - 2 >= track.runStart && k - 2 >= 1) {
      track.newStarts.Add(best[k - 2], k - 2, input.slack);
    }
    const Candidate repeat = track.repeatStarts.Best(k, elias);
    const Candidate fresh = track.newStarts.Best(k - 1, elias);
    const int newCost = fresh.value + EliasBits(OffsetHigh(static_cast<std::size_t>(offset))) + 8;
    if (repeat.value + 1 <= newCost) {
      step.copy = repeat.value + 1;
      step.copyFrom = repeat;
    } else {
      step.copy = newCost;
      step.copyFrom = fresh;
      step.copyKind = BlockKind::NewOffset;
    }
  }
  if (copyStartsHere) {
    if (!copyEndsHere) {
      track.runStart = k;
      track.repeatStarts.Clear();
      track.newStarts.Clear();
    }
    const Candidate from = track.literalStarts.Best(k, elias);
    if (from.value < kUnreached) {
      step.literals = from.value + 8 * k + 1;
      step.literalsFrom = from;
      track.repeatStarts.Add(step.literals, k, input.slack);
    }
  }
  if (step.copy < kUnreached) {
    track.literalStarts.Add(step.copy - 8 * k, k, input.slack);
  }
  return step;
}

// The first block's literals have no leading bit: as if a copy of cost -1 ended at 0.
constexpr int kStartValue = -1;

// The tracks of offsets first to last, their lists in one array.
class Tracks {
public:
  Tracks(int first, int last, int slack)
      : first_(first), items_(static_cast<std::size_t>(last - first + 1) * kListsPerTrack * static_cast<std::size_t>(slack + 1)),
        tracks_(static_cast<std::size_t>(last - first + 1)) {
    Candidate* next = items_.data();
    for (OffsetTrack& track : tracks_) {
      for (Starts* list : {&track.repeatStarts, &track.newStarts, &track.literalStarts}) {
        list->Attach(next);
        next += slack + 1;
      }
    }
    // The stream starts with last offset 1.
    if (first == 1 && last >= 1) {
      tracks_[0].literalStarts.Add(kStartValue, 0, slack);
    }
  }
  OffsetTrack& operator[](int offset) { return tracks_[static_cast<std::size_t>(offset - first_)]; }

private:
  int first_;
  std::vector<Candidate> items_;
  std::vector<OffsetTrack> tracks_;
};

// The forward pass: Best at every position, and how it was reached.
struct Forward {
  std::vector<int> best;            // kUnreached at 0, where no new offset may come
  std::vector<int> bestCopy;        // the fewest bits of a copy ending at k
  std::vector<int> bestCopyOffset;  // its offset
  std::vector<int> bestLiteralFrom; // where Best(k)'s literals start, or -1 where it is a copy
};

Forward RunForward(const Input& input) {
  const int size = input.size;
  const auto positions = static_cast<std::size_t>(size + 1);
  Forward pass{std::vector<int>(positions, kUnreached), std::vector<int>(positions, kUnreached),
               std::vector<int>(positions, 0), std::vector<int>(positions, -1)};
  const int maxOffset = MaxOffset(input);
  Tracks tracks(1, maxOffset, input.slack);
  std::vector<Candidate> listItems(static_cast<std::size_t>(input.slack + 1));
  Starts literalStarts; // the best copy at each position, less 8 a byte, for literals of any offset
  literalStarts.Attach(listItems.data());
  literalStarts.Add(kStartValue, 0, input.slack);
  for (int k = 1; k <= size; ++k) {
    const Candidate literals = literalStarts.Best(k, input.elias.data());
    int bestCopy = kUnreached;
    int bestOffset = 0;
    for (int offset = 1; offset <= std::min(k, maxOffset); ++offset) {
      const int copy = Advance(tracks[offset], offset, k, input, pass.best.data()).copy;
      if (copy < bestCopy) {
        bestCopy = copy;
        bestOffset = offset;
      }
    }
    const auto at = static_cast<std::size_t>(k);
    pass.bestCopy[at] = bestCopy;
    pass.bestCopyOffset[at] = bestOffset;
    const int literalCost = literals.value + 8 * k + 1;
    if (literalCost < bestCopy) {
      pass.best[at] = literalCost;
      pass.bestLiteralFrom[at] = literals.at;
    } else {
      pass.best[at] = bestCopy;
    }
    if (bestCopy < kUnreached) {
      literalStarts.Add(bestCopy - 8 * k, k, input.slack);
    }
  }
  return pass;
}

// One offset's steps again, from its first position to `last`, to find how its states were reached.
class Replay {
public:
  Replay(const Input& input, const Forward& pass) : input_(input), pass_(pass) {}

  const Step& At(int offset, int k) {
    if (offset != offset_ || k > last_) {
      Run(offset, k);
    }
    return steps_[static_cast<std::size_t>(k)];
  }

private:
  void Run(int offset, int last) {
    offset_ = offset;
    last_ = last;
    Tracks tracks(offset, offset, input_.slack);
    steps_.assign(static_cast<std::size_t>(last + 1), Step{});
    for (int k = offset; k <= last; ++k) {
      steps_[static_cast<std::size_t>(k)] = Advance(tracks[offset], offset, k, input_, pass_.best.data());
    }
  }

  const Input& input_;
  const Forward& pass_;
  int offset_ = 0;
  int last_ = -1;
  std::vector<Step> steps_;
};

std::vector<Zx0Block> WayBack(const Input& input, const Forward& pass) {
  enum class State { Best, Copy, Literals };
  Replay replay(input, pass);
  std::vector<Zx0Block> blocks;
  State state = State::Best;
  int k = input.size;
  int offset = 0;
  while (k > 0) {
    const auto at = static_cast<std::size_t>(k);
    switch (state) {
    case State::Best:
      if (pass.bestLiteralFrom[at] >= 0) {
        const int from = pass.bestLiteralFrom[at];
        blocks.push_back({BlockKind::Literals, static_cast<std::size_t>(k - from), 0});
        k = from;
        offset = pass.bestCopyOffset[static_cast<std::size_t>(from)];
      } else {
        offset = pass.bestCopyOffset[at];
      }
      state = State::Copy;
      break;
    case State::Copy: {
      const Step& step = replay.At(offset, k);
      const int from = step.copyFrom.at;
      blocks.push_back({step.copyKind, static_cast<std::size_t>(k - from), static_cast<std::size_t>(offset)});
      state = step.copyKind == BlockKind::Repeat ? State::Literals : State::Best;
      k = from;
      break;
    }
    case State::Literals: {
      const int from = replay.At(offset, k).literalsFrom.at;
      blocks.push_back({BlockKind::Literals, static_cast<std::size_t>(k - from), 0});
      state = State::Copy;
      k = from;
      break;
    }
    }
  }
  std::reverse(blocks.begin(), blocks.end());
  return blocks;
}

} // namespace

Zx0Parse OptimalParse(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) {
    return {};
  }
  const Input input = InputOf(bytes, size);
  const Forward pass = RunForward(input);
  const auto bits = static_cast<std::size_t>(pass.best[size] + kEndMarkBits);
  return {WayBack(input, pass), bits};
}

std::size_t OptimalBits(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const Input input = InputOf(bytes, size);
  return static_cast<std::size_t>(RunForward(input).best[size] + kEndMarkBits);
}
