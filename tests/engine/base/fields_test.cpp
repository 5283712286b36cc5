/*
 * Checks how records are read, written and copied through field tables, and how object references,
 * events and the random generator behave. A record type lists its keys and members in a static
 * Describe; ReadRecord, WriteRecord and Copy all work from that list, whether the input was JSON
 * or an indented text tree. Read errors gather in a vector that the ReadContext points to. The
 * reference and event tests share a small Object type that adds up what it hears.
 */
#include <gtest/gtest.h>

#include "engine/base/event.h"
#include "engine/base/fields.h"
#include "engine/base/json.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/base/text_tree.h"

namespace engine {

// The numbers matter as well as the names: the JSON row gives the mode as 1, the text tree as Car.
enum class Mode { Robot = 0, Car = 1 };
// A specialisation must sit in a namespace that encloses its template, so this one and the enum
// stand outside the unnamed namespace.
template <>
struct EnumNames<Mode> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<Mode, std::string_view> kNames[] = {{Mode::Robot, "Robot"}, {Mode::Car, "Car"}};
};

namespace {

struct Wave {
  float Delay = 0;
  std::vector<uint32_t> EnemyIDs;
  static void Describe(Fields<Wave>& f) {
    f.Add("Delay", &Wave::Delay);
    f.Add("EnemyIDs", &Wave::EnemyIDs);
  }
};

// Holds one field of each kind under test: number, string, enum, vector, colour, list of records,
// map and optional record.
struct Segment {
  uint32_t ID = 0;
  std::string Name;
  Mode mode = Mode::Robot;
  Vec3 Start{0};
  Color Tint = Color::White();
  std::vector<Wave> Waves;
  std::map<int, std::string> Notes;
  std::shared_ptr<Wave> Boss;
  static void Describe(Fields<Segment>& f) {
    f.Add("ID", &Segment::ID);
    f.Add("Name", &Segment::Name);
    // The key in the file is this string, not the member's name, so the two may differ.
    f.Add("Mode", &Segment::mode);
    f.Add("Start", &Segment::Start);
    f.Add("Tint", &Segment::Tint);
    f.Add("Waves", &Segment::Waves);
    f.Add("Notes", &Segment::Notes);
    f.Add("Boss", &Segment::Boss);
  }
};

struct LongSegment : Segment {
  int Extra = 0;
  static void Describe(Fields<LongSegment>& f) {
    // Brings in the parent's fields. Without it keys such as Name would be unknown here, and an
    // unknown key is an error.
    f.Base<Segment>();
    f.Add("Extra", &LongSegment::Extra);
  }
};

TEST(Fields, ReadsJsonRowsAndWritesThemBack) {
  Value row;
  ASSERT_TRUE(json::Parse(R"({"ID": 7, "Name": "Dunes", "Mode": 1, "Start": "1,2.5,3", "Tint": "#FF8000",
    "Waves": [{"Delay": 2, "EnemyIDs": [1, 2]}], "Notes": {"10": "b", "2": "a"}, "Boss": null})",
                          row));
  Segment s;
  std::vector<FieldError> errors;
  ReadContext ctx;
  ctx.errors = &errors;
  // The streamed message is evaluated only when the assertion fails, so front() is not called on
  // an empty vector after a good read.
  ASSERT_TRUE(ReadRecord(row, s, ctx)) << errors.front().ToString();
  EXPECT_EQ(s.ID, 7u);
  EXPECT_EQ(s.mode, Mode::Car);
  EXPECT_EQ(s.Start, Vec3(1, 2.5f, 3));
  // Hex 80 is 128, and 128/255 = 0.502.
  EXPECT_NEAR(s.Tint.g, 0.502f, 0.01f);
  ASSERT_EQ(s.Waves.size(), 1u);
  EXPECT_EQ(s.Waves[0].EnemyIDs[1], 2u);
  EXPECT_EQ(s.Notes.begin()->first, 2);  // number order, not text order
  EXPECT_EQ(s.Boss, nullptr);
  const std::string written = json::Write(WriteRecord(s));
  // As text "10" would sort before "2"; the int keys of the map keep number order in the output
  // too.
  EXPECT_NE(written.find(R"("Notes":{"2":"a","10":"b"})"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("Boss":null)"), std::string::npos) << written;
}

TEST(Fields, TextTreeFormsAndEnumNames) {
  Value node;
  // The same kinds of field in their text forms: a name runs to the end of its line, vectors and
  // lists are split at spaces, and each child of Waves is one element.
  ASSERT_TRUE(text_tree::Parse(R"(ID 3
Name Long Road
Mode Car
Start 0 1 2
Waves
  wave
    Delay 1.5
    EnemyIDs 4 5 6
  wave
    Delay 3
Extra 9
)",
                               node));
  LongSegment s;
  std::vector<FieldError> errors;
  ReadContext ctx;
  ctx.errors = &errors;
  ASSERT_TRUE(ReadRecord(node, s, ctx)) << errors.front().ToString();
  EXPECT_EQ(s.Name, "Long Road");
  EXPECT_EQ(s.mode, Mode::Car);
  EXPECT_EQ(s.Waves.size(), 2u);
  EXPECT_EQ(s.Waves[0].EnemyIDs.size(), 3u);
  EXPECT_EQ(s.Extra, 9);
}

TEST(Fields, ErrorsNameFileLineAndField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // -4 is refused because ID is unsigned. The nested case shows that the message carries the whole
  // path, index included.
  const Case cases[] = {
      {"Nmae x\n", "unknown field 'Nmae'"},
      {"ID -4\n", "ID: expected a whole number"},
      {"Start 1 2\n", "Start: expected 3 numbers"},
      {"Waves\n  w\n    Delay soon\n", "Waves[0].Delay: expected a number"},
      {"Mode Boat\n", "Mode: unknown value 'Boat'"},
  };
  for (const Case& c : cases) {
    Value node;
    ASSERT_TRUE(text_tree::Parse(c.text, node));
    Segment s;
    std::vector<FieldError> errors;
    ReadContext ctx;
    ctx.file = "levels/test.level";
    ctx.errors = &errors;
    EXPECT_FALSE(ReadRecord(node, s, ctx)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    // Searched for anywhere, since the file and line come first; the check after it pins that
    // prefix.
    EXPECT_NE(errors[0].ToString().find(c.expected), std::string::npos) << errors[0].ToString();
    EXPECT_EQ(errors[0].ToString().rfind("levels/test.level:", 0), 0u) << errors[0].ToString();
  }
}

TEST(Fields, CopyMakesIndependentRecords) {
  Segment a;
  a.Boss = std::make_shared<Wave>();
  a.Boss->Delay = 4;
  a.Waves.resize(2);
  Segment b;
  CopyContext ctx;
  FieldsOf<Segment>().Copy(&a, &b, ctx);
  ASSERT_NE(b.Boss, nullptr);
  // Plain assignment would share the Boss between both records; Copy has to make a second one.
  EXPECT_NE(b.Boss.get(), a.Boss.get());
  EXPECT_EQ(b.Boss->Delay, 4);
  EXPECT_EQ(b.Waves.size(), 2u);
}

// Summing, and not just noting a call, makes a double or late delivery show up in the total.
struct Thing : Object {
  int heard = 0;
  void Hear(int n) { heard += n; }
  void Other(int) {}
};

TEST(Ref, GoesStaleWhenTheObjectDiesAndThrowsWhenFollowed) {
  auto thing = std::make_unique<Thing>();
  Ref<Thing> ref = thing.get();
  Ref<Object> base = ref;
  EXPECT_TRUE(ref);
  EXPECT_EQ(base.As<Thing>().Get(), thing.get());
  thing.reset();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(base);
  // Following a dead reference throws, so the caller gets an error and not a read of freed memory.
  EXPECT_THROW(ref->Hear(1), DeadReference);
  // A new object in the recycled slot is not the old one.
  auto next = std::make_unique<Thing>();
  EXPECT_FALSE(ref);
  EXPECT_NE(Ref<Thing>(next.get()), ref);
}

TEST(Event, RaisesOverASnapshotAndDropsDeadOwners) {
  Event<int> event;
  auto a = std::make_unique<Thing>();
  auto b = std::make_unique<Thing>();
  event.Add(a.get(), &Thing::Hear);
  event.Add(b.get(), &Thing::Hear);
  // A handler that removes b and adds a new one while the event is raised.
  auto c = std::make_unique<Thing>();
  // Owned by c like the handler it adds, so RemoveOwner later takes both away.
  event.Add(c.get(), [&](int) {
    event.Remove(b.get(), &Thing::Hear);
    event.Add(c.get(), &Thing::Hear);
  });
  event.Raise(1);
  EXPECT_EQ(a->heard, 1);
  EXPECT_EQ(b->heard, 1);  // called before it was removed
  EXPECT_EQ(c->heard, 0);  // added during the raise: waits for the next
  EXPECT_FALSE(event.Contains(b.get(), &Thing::Hear));
  EXPECT_FALSE(event.Remove(a.get(), &Thing::Other));  // removal is by (owner, method)
  a.reset();
  // Has to come before the second raise: the lambda would otherwise run again, and the handler it
  // added would bring c's total to 2.
  event.RemoveOwner(c.get());
  event.Raise(2);
  EXPECT_EQ(c->heard, 0);
  // The entry of the destroyed a does not count, though nobody removed it.
  EXPECT_TRUE(event.Empty());
}

TEST(Random, RangesAndRepeatability) {
  Random r(42);
  Random s(42);
  for (int i = 0; i < 1000; ++i) {
    const int n = r.Range(3, 7);
    EXPECT_GE(n, 3);
    EXPECT_LT(n, 7);
    // Equal seeds give equal sequences as long as both generators are asked for the same draws in
    // the same order.
    EXPECT_EQ(n, s.Range(3, 7));
  }
  // An empty range gives back its lower end.
  EXPECT_EQ(r.Range(5, 5), 5);
  float lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = r.Value();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    EXPECT_LT(r.Value01Exclusive(), 1.0f);
  }
  // With 100000 draws, the chance that none falls in the lowest thousandth is about e^-100, and
  // the fixed seed makes each run the same.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

}  // namespace
}  // namespace engine
