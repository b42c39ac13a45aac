#include "zx0/optimal_parse.h"

#include <algorithm>
#include <cassert>

#include "zx0/elias.h"
#include "zx0/zx0_pack.h"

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
// block's. A copy from o ending at k can start anywhere inside the run of bytes before k that
// equal those o back: a new offset from any Best(j) there, a repeat only from the run's start
// (see OffsetTrack). Literals ending at k can start after any earlier copy, and those before a
// repeat from o only after a copy from o whose run ended there. Elias codes grow by
// steps, so no single start wins for all later k; a short list of starts does. Between two
// starts the later is at least as good whenever its value is not above the earlier's (its
// block is shorter, its code no longer), so a list keeps only values rising towards the
// earliest, none of them as far above an earlier one as the earlier's longer code can cost.
// The new offsets' least over each run start is the same for every offset, so it is found
// once a position; the work is a few steps for each position and offset.
//
// Only the Best costs are kept for every position; the cut is found from the end backwards,
// going over one offset's states again whenever the way back reaches it.

namespace {

constexpr int kUnreached = 1 << 29;
// Every cost of an input PackZx0 takes stays below kUnreached: at most 9 bits a byte and the
// codes of a few lengths.
static_assert(9 * static_cast<long long>(kMaxZx0Input) + 1024 < kUnreached);
constexpr int kEndMarkBits = 1 + EliasBits(kEndMark);

struct Candidate {
  int value = kUnreached;
  int at = -1;
};

// Possible starts of a block ending later: (value, at) with a value that, plus the Elias code
// of the block's length, gives the cost of the block ending there. The values kept rise towards
// the earliest start, each by less than the longest code of a length can cost, so a list holds
// at most that many bits plus one starts: its capacity.
class BlockStarts {
public:
  void Attach(Candidate* items, int capacity) {
    items_ = items;
    capacity_ = capacity;
  }
  void Clear() { count_ = 0; }

  // A start that an earlier one matches or beats at every later end is left out: one whose
  // value is not below a later one's (the later's block is shorter, its code no longer), or
  // one whose value is above an earlier one's by at least the most that the earlier's longer
  // code can cost more, 2 x floor(log2(d + 1)) bits for a start d earlier.
  void Add(int value, int at, const int* elias) {
    while (count_ > 0 && items_[count_ - 1].value >= value) {
      --count_;
    }
    if (count_ > 0 && (EarlierIsNoWorse(items_[0], value, at, elias) ||
                       EarlierIsNoWorse(items_[count_ - 1], value, at, elias))) {
      return;
    }
    assert(count_ < capacity_ && "a list holds at most the longest code's bits plus one starts");
    items_[count_++] = {value, at};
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
  // Whether `earlier`, however long its block, costs no more than a start of `value` at `at`.
  static bool EarlierIsNoWorse(const Candidate& earlier, int value, int at, const int* elias) {
    return value - earlier.value >= elias[at - earlier.at + 1] - 1;
  }

  Candidate* items_ = nullptr;
  int capacity_ = 0;
  int count_ = 0;
};

struct Input {
  const std::uint8_t* bytes;
  int size;
  std::vector<int> elias; // by length, 0 unused
  int longestLengthCode;  // the bits of the longest code of a length
  std::vector<int> offsetBits;
};

Input InputOf(const std::uint8_t* bytes, std::size_t size) {
  const std::size_t offsets = std::min(size, kMaxOffset);
  Input input{bytes, static_cast<int>(size), std::vector<int>(size + 2), EliasBits(size + 1),
              std::vector<int>(offsets + 1)};
  for (std::size_t n = 1; n < input.elias.size(); ++n) {
    input.elias[n] = EliasBits(n);
  }
  // A new offset's bits, its length's code aside: h's code and the low byte.
  for (std::size_t offset = 1; offset <= offsets; ++offset) {
    input.offsetBits[offset] = EliasBits(OffsetHigh(offset)) + 8;
  }
  return input;
}

// Offsets that can be copied from somewhere in the input.
int MaxOffset(const Input& input) { return std::min(input.size - 1, static_cast<int>(kMaxOffset)); }

// One offset's part of the program. A run is a stretch of bytes that equal those `offset`
// before them, from runStart up to the byte before k while inRun holds. Two facts keep it small:
// - A repeat need only start where a run starts. Literals that end inside a run at k, from a
//   copy that ended before the run at j, cost 8 bits a byte more than literals to the run's
//   start and a repeat from there, which adds at most 2 x log2(1 + d) bits to the repeat's
//   code for d bytes; and from a copy ending inside the run, the copy itself could go on.
//   So Lit(k, o) is kept only where a run starts.
// - For the same reason, literals that lead to a repeat need only start where a copy can go
//   no further, where its run ends: only those copies are listed for them.
struct OffsetTrack {
  int runStart = 0;
  bool inRun = false;
  int runLiterals = kUnreached; // Lit(runStart, o)
  BlockStarts newStarts;        // Best(j) inside the run, where a single offset is replayed
  BlockStarts literalStarts;    // Copy(j, o) - 8j where runs ended
};

constexpr int kListsPerTrack = 2;

struct Step {
  int copy = kUnreached; // Copy(k, o)
  Candidate copyFrom;
  BlockKind copyKind = BlockKind::Repeat;
  Candidate literalsFrom; // of Lit(k, o), where a run starts at k
};

// Takes offset o's states to position k, given whether byte k equals the one o before it.
// `newStart(track)` answers the least Best(j) + Elias(k - 1 - j) over j from the run's start
// to k - 2: where a new offset's copy ending at k can start.
template <typename NewStart>
Step Advance(OffsetTrack& track, int offset, int k, bool copyStartsHere, const Input& input,
             NewStart&& newStart) {
  const int* elias = input.elias.data();
  const bool copyEndsHere = track.inRun;
  track.inRun = copyStartsHere;
  Step step;
  if (copyEndsHere) {
    const int repeat = track.runLiterals + 1 + elias[k - track.runStart];
    const Candidate fresh = newStart(track);
    const int newCost = fresh.value + input.offsetBits[static_cast<std::size_t>(offset)];
    if (repeat <= newCost) {
      step.copy = repeat;
      step.copyFrom = {track.runLiterals, track.runStart};
    } else {
      step.copy = newCost;
      step.copyFrom = fresh;
      step.copyKind = BlockKind::NewOffset;
    }
    if (!copyStartsHere && step.copy < kUnreached) {
      track.literalStarts.Add(step.copy - 8 * k, k, elias);
    }
  } else if (copyStartsHere) {
    track.runStart = k;
    track.newStarts.Clear();
    const Candidate from = track.literalStarts.Best(k, elias);
    track.runLiterals = from.value < kUnreached ? from.value + 8 * k + 1 : kUnreached;
    step.literalsFrom = from;
  }
  return step;
}

// The first block's literals have no leading bit: as if a copy of cost -1 ended at 0.
constexpr int kStartValue = -1;

// The capacity of a list of block starts (see BlockStarts).
int ListCapacity(const Input& input) { return input.longestLengthCode + 1; }

// The tracks of offsets first to last, their lists in one array.
class OffsetTracks {
public:
  OffsetTracks(int first, int last, const Input& input)
      : first_(first), items_(static_cast<std::size_t>(last - first + 1) * kListsPerTrack *
                              static_cast<std::size_t>(ListCapacity(input))),
        tracks_(static_cast<std::size_t>(last - first + 1)) {
    Candidate* next = items_.data();
    for (OffsetTrack& track : tracks_) {
      for (BlockStarts* list : {&track.newStarts, &track.literalStarts}) {
        list->Attach(next, ListCapacity(input));
        next += ListCapacity(input);
      }
    }
    // The stream starts with last offset 1.
    if (first == 1 && last >= 1) {
      tracks_[0].literalStarts.Add(kStartValue, 0, input.elias.data());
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
  std::vector<int> bestCopyOffset;  // the offset of the cheapest copy ending at k
  std::vector<int> bestLiteralFrom; // where Best(k)'s literals start, or -1 where it is a copy
};

// For run starts s below k - 1, the least Best(j) + Elias(k - 1 - j) over j from s to k - 2:
// the same for every offset, so found once a position, and only as far back as asked.
class NewStarts {
public:
  NewStarts(const Input& input, const std::vector<int>& best)
      : input_(input), best_(best), least_(best.size(), kUnreached) {}

  void MoveTo(int k) {
    k_ = k;
    found_ = k - 1;
    running_ = kUnreached;
  }

  Candidate From(int runStart) {
    if (runStart > k_ - 2) {
      return {};
    }
    while (found_ > runStart) {
      --found_;
      const auto j = static_cast<std::size_t>(found_);
      running_ = std::min(running_, best_[j] + input_.elias[static_cast<std::size_t>(k_ - 1 - found_)]);
      least_[j] = running_;
    }
    return {least_[static_cast<std::size_t>(runStart)], -1};
  }

private:
  const Input& input_;
  const std::vector<int>& best_;
  std::vector<int> least_;
  int k_ = 0;
  int found_ = 0;
  int running_ = kUnreached;
};

// Whether byte k equals the one `offset` before it, for every offset, in one plain loop.
void FindMatches(const Input& input, int k, int offsets, std::vector<std::uint8_t>& matches) {
  if (k == input.size) {
    std::fill(matches.begin(), matches.end(), 0);
    return;
  }
  const std::uint8_t uNext = input.bytes[k];
  const std::uint8_t* before = input.bytes + k;
  for (int offset = 1; offset <= offsets; ++offset) {
    matches[static_cast<std::size_t>(offset)] = before[-offset] == uNext ? 1 : 0;
  }
}

Forward RunForward(const Input& input) {
  const int size = input.size;
  const auto positions = static_cast<std::size_t>(size) + 1;
  Forward pass{std::vector<int>(positions, kUnreached), std::vector<int>(positions, 0),
               std::vector<int>(positions, -1)};
  const int maxOffset = MaxOffset(input);
  OffsetTracks tracks(1, maxOffset, input);
  std::vector<Candidate> listItems(static_cast<std::size_t>(ListCapacity(input)));
  BlockStarts literalStarts; // the best copy at each position, less 8 a byte, for literals of any offset
  literalStarts.Attach(listItems.data(), ListCapacity(input));
  literalStarts.Add(kStartValue, 0, input.elias.data());
  NewStarts newStarts(input, pass.best);
  const auto newStart = [&](const OffsetTrack& track) { return newStarts.From(track.runStart); };
  std::vector<std::uint8_t> matches(static_cast<std::size_t>(maxOffset + 1));
  for (int k = 1; k <= size; ++k) {
    newStarts.MoveTo(k);
    const Candidate literals = literalStarts.Best(k, input.elias.data());
    const int literalCost = literals.value + 8 * k + 1;
    int bestCopy = kUnreached;
    int bestOffset = 0;
    const int offsets = std::min(k, maxOffset);
    FindMatches(input, k, offsets, matches);
    for (int offset = 1; offset <= offsets; ++offset) {
      const int copy =
          Advance(tracks[offset], offset, k, matches[static_cast<std::size_t>(offset)] != 0, input, newStart)
              .copy;
      if (copy < bestCopy) {
        bestCopy = copy;
        bestOffset = offset;
      }
    }
    const auto at = static_cast<std::size_t>(k);
    pass.bestCopyOffset[at] = bestOffset;
    if (literalCost < bestCopy) {
      pass.best[at] = literalCost;
      pass.bestLiteralFrom[at] = literals.at;
    } else {
      pass.best[at] = bestCopy;
    }
    if (bestCopy < kUnreached) {
      literalStarts.Add(bestCopy - 8 * k, k, input.elias.data());
    }
  }
  return pass;
}

// One offset's steps again, from its first position to `last`, to find how its states were
// reached; its new offsets' starts come from its own list.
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
    OffsetTracks tracks(offset, offset, input_);
    steps_.assign(static_cast<std::size_t>(last) + 1, Step{});
    for (int k = offset; k <= last; ++k) {
      const auto newStart = [&](OffsetTrack& track) {
        if (k - 2 >= track.runStart && k - 2 >= 1) {
          track.newStarts.Add(pass_.best[static_cast<std::size_t>(k - 2)], k - 2, input_.elias.data());
        }
        return track.newStarts.Best(k - 1, input_.elias.data());
      };
      const bool copyStartsHere = k < input_.size && input_.bytes[k] == input_.bytes[k - offset];
      steps_[static_cast<std::size_t>(k)] =
          Advance(tracks[offset], offset, k, copyStartsHere, input_, newStart);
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
  const int bits = pass.best[size] + kEndMarkBits;
  return {WayBack(input, pass), static_cast<std::size_t>(bits)};
}

std::size_t OptimalBits(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const Input input = InputOf(bytes, size);
  const int bits = RunForward(input).best[size] + kEndMarkBits;
  return static_cast<std::size_t>(bits);
}
