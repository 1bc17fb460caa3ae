/*
 * Tests the ordering, relations, removal, visibility, screen rectangles and lookups of
 * WindowTable. Named builds each window and records the returned handle under a one-letter name,
 * so the order of a level reads back as a string, top first. Each test builds its own table.
 * Within a test a window must be added before its name is used as a parent or owner, because names
 * are looked up with map::at, which throws for a name it does not know.
 */
#include "device/screen/window_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace orvane::device {
namespace {

// A table with windows known by one-letter names, so that orders read as
// strings ("tcba": t on top).
class Named {
 public:
  // Makes a visible top-level record whose text is the name; owner 0 means no owner, and any other
  // owner must already be named because map::at throws for an unknown key.
  WindowHandle TopLevel(char name, bool topMost = false, char owner = 0) {
    WindowRecord r;
    r.className = u"C";
    r.text = std::u16string(1, static_cast<char16_t>(name));
    r.exStyle = topMost ? wm::kExStyleTopMost : 0;
    r.style = wm::kStyleVisible;
    r.owner = owner ? handles_.at(owner) : kNoWindow;
    return Remember(name, table_.Add(r));
  }
  // The rect is relative to the parent, as the ScreenRect test shows (the child origins are added
  // to the parent's), and it defaults to empty.
  WindowHandle Child(char name, char parent, Rect rect = {}) {
    WindowRecord r;
    r.className = u"Child";
    r.style = wm::kStyleChild | wm::kStyleVisible;
    r.parent = handles_.at(parent);
    r.rect = rect;
    return Remember(name, table_.Add(r));
  }
  std::string Order(const std::vector<WindowHandle>& level) const {
    std::string out;
    for (WindowHandle w : level) out += NameOf(w);
    return out;
  }
  std::string TopOrder() const { return Order(table_.TopLevel()); }
  // Linear search of the map: kNoWindow reads as '-' and a handle that was never named reads as
  // '?', so a relation case expecting '-' means the call returned kNoWindow.
  char NameOf(WindowHandle w) const {
    for (const auto& [name, handle] : handles_) {
      if (handle == w) return name;
    }
    return w == kNoWindow ? '-' : '?';
  }
  WindowHandle operator[](char name) const { return handles_.at(name); }
  WindowTable& table() { return table_; }

 private:
  // A repeated name overwrites the map entry, so lookups then give the later window.
  WindowHandle Remember(char name, WindowHandle w) {
    handles_[name] = w;
    return w;
  }
  WindowTable table_;
  std::map<char, WindowHandle> handles_;
};

// Worked order: a then b gives "ba"; the top-most t goes above both; c lands on top of the normal
// band but stays under t, giving "tcba".
TEST(WindowTableTest, NewWindowsGoOnTopOfTheirBand) {
  Named n;
  n.TopLevel('a');
  n.TopLevel('b');
  n.TopLevel('t', true);
  n.TopLevel('c');
  EXPECT_EQ(n.TopOrder(), "tcba");
}

enum class Op { Top, Bottom, TopMost, NoTopMost, Below };

// One scripted move: apply op to window, then expect both the whole top-level order and the
// top-most subset to read as given.
struct ZOrderStep {
  Op op;
  char window;
  char other;  // for Below
  const char* order;
  const char* topMost;  // the windows with the top-most style, in z-order
};

// Walks the top-level order and keeps the windows whose record says top-most, so the result is
// also in z-order; Find must succeed for every listed handle.
std::string TopMostOf(Named& n) {
  std::string out;
  for (WindowHandle w : n.table().TopLevel()) {
    if (n.table().Find(w)->IsTopMost()) out += n.NameOf(w);
  }
  return out;
}

TEST(WindowTableTest, ZOrderKeepsTheTopMostBandAbove) {
  Named n;
  n.TopLevel('a');
  n.TopLevel('b');
  n.TopLevel('t', true);
  n.TopLevel('c');
  // Traced: TopMost on b lifts it above t ("btac"); Bottom on the top-most b also clears its style
  // ("tacb", only "t" left); Below c under t makes c top-most ("tcab", "tc"), and Below under the
  // normal a takes it back out; NoTopMost on t keeps its place but clears the style.
  const ZOrderStep steps[] = {
      {Op::Top, 'a', 0, "tacb", "t"},      {Op::Top, 't', 0, "tacb", "t"},
      {Op::TopMost, 'b', 0, "btac", "bt"}, {Op::Top, 't', 0, "tbac", "tb"},
      {Op::Bottom, 'b', 0, "tacb", "t"},   {Op::Below, 'c', 't', "tcab", "tc"},
      {Op::Below, 'c', 'a', "tacb", "t"},  {Op::NoTopMost, 't', 0, "tacb", ""},
      {Op::Bottom, 'a', 0, "tcba", ""},    {Op::TopMost, 'a', 0, "atcb", "a"},
      {Op::Top, 'b', 0, "abtc", "a"},
  };
  for (const ZOrderStep& step : steps) {
    switch (step.op) {
      case Op::Top:
        n.table().PlaceTop(n[step.window]);
        break;
      case Op::Bottom:
        n.table().PlaceBottom(n[step.window]);
        break;
      case Op::TopMost:
        n.table().SetTopMost(n[step.window], true);
        break;
      case Op::NoTopMost:
        n.table().SetTopMost(n[step.window], false);
        break;
      case Op::Below:
        EXPECT_TRUE(n.table().PlaceBelow(n[step.window], n[step.other]));
        break;
    }
    EXPECT_EQ(n.TopOrder(), step.order) << "after moving " << step.window;
    EXPECT_EQ(TopMostOf(n), step.topMost) << "after moving " << step.window;
  }
}

// Traced: windows are added on top, with the top-most m above all, giving "mxedo"; PlaceTop(o)
// lifts o along with d and e (e indirectly) above x, with the owned windows above their owner,
// giving "medox". OwnedBy also lists e and the top-most m, in z-order.
TEST(WindowTableTest, OwnedWindowsComeUpWithTheirOwner) {
  Named n;
  n.TopLevel('o');
  n.TopLevel('d', false, 'o');  // owned by o
  n.TopLevel('e', false, 'd');  // owned by d, so by o too
  n.TopLevel('x');
  n.TopLevel('m', true, 'o');  // top-most: stays in its band
  EXPECT_EQ(n.TopOrder(), "mxedo");
  n.table().PlaceTop(n['o']);
  EXPECT_EQ(n.TopOrder(), "medox");
  EXPECT_EQ(n.Order(n.table().OwnedBy(n['o'])), "med");
}

// PlaceBelow returns false for a child paired with a top-level window, for a window with itself,
// and for an unknown handle; every case leaves the order "ba" unchanged.
TEST(WindowTableTest, PlaceBelowNeedsWindowsOfOneLevel) {
  Named n;
  n.TopLevel('a');
  n.Child('c', 'a');
  n.TopLevel('b');
  EXPECT_FALSE(n.table().PlaceBelow(n['c'], n['b']));
  EXPECT_FALSE(n.table().PlaceBelow(n['a'], n['a']));
  EXPECT_FALSE(n.table().PlaceBelow(n['a'], 0x999));
  EXPECT_EQ(n.TopOrder(), "ba");
}

// First, Last, Next and Previous stay within the window's own level, top first; Child gives the
// topmost child; Owner gives kNoWindow for a child and for an unowned top-level window. o was
// added after p, so o is above p: o's Next is p, and p's First is o.
TEST(WindowTableTest, RelationsWalkLevelsOwnersAndChildren) {
  Named n;
  n.TopLevel('p');
  n.Child('1', 'p');
  n.Child('2', 'p');
  n.Child('3', 'p');  // children top first: 3 2 1
  n.TopLevel('o', false, 'p');
  struct Case {
    char window;
    WindowRelation relation;
    char expected;
  } cases[] = {
      {'p', WindowRelation::Child, '3'},    {'2', WindowRelation::First, '3'},
      {'2', WindowRelation::Last, '1'},     {'2', WindowRelation::Next, '1'},
      {'2', WindowRelation::Previous, '3'}, {'1', WindowRelation::Next, '-'},
      {'3', WindowRelation::Previous, '-'}, {'o', WindowRelation::Owner, 'p'},
      {'p', WindowRelation::Owner, '-'},    {'1', WindowRelation::Child, '-'},
      {'o', WindowRelation::Next, 'p'},     {'p', WindowRelation::First, 'o'},
      {'1', WindowRelation::Owner, '-'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(n.NameOf(n.table().Relation(n[c.window], c.relation)), c.expected)
        << c.window << " relation " << static_cast<int>(c.relation);
  }
  // An unknown handle gives kNoWindow for a relation instead of failing.
  EXPECT_EQ(n.table().Relation(0x999, WindowRelation::First), kNoWindow);
}

// Add refuses a child whose parent is not in the table and returns kNoWindow, but it keeps a
// top-level window with an unknown owner and clears that owner.
TEST(WindowTableTest, ChildNeedsAWindowAsParentAndLostOwnersAreDropped) {
  WindowTable table;
  WindowRecord child;
  child.style = wm::kStyleChild;
  child.parent = 0x1234;
  EXPECT_EQ(table.Add(child), kNoWindow);
  WindowRecord top;
  top.owner = 0x1234;
  const WindowHandle w = table.Add(top);
  ASSERT_NE(w, kNoWindow);
  EXPECT_EQ(table.Find(w)->owner, kNoWindow);
}

// The second handle differs from the removed first one, so a stale handle cannot name a newer
// window.
TEST(WindowTableTest, HandlesAreNeverReused) {
  WindowTable table;
  const WindowHandle first = table.Add({});
  table.Remove(first);
  const WindowHandle second = table.Add({});
  EXPECT_NE(first, second);
  EXPECT_FALSE(table.Contains(first));
}

// IsVisible needs kStyleVisible on the window and on every ancestor, while IsShown looks only at
// the window's own style; so g stays shown but not visible while p is hidden.
TEST(WindowTableTest, HiddenParentHidesItsChildren) {
  Named n;
  n.TopLevel('p');
  n.Child('c', 'p');
  n.Child('g', 'c');
  EXPECT_TRUE(n.table().IsVisible(n['g']));
  n.table().Find(n['p'])->style &= ~wm::kStyleVisible;
  EXPECT_FALSE(n.table().IsVisible(n['c']));
  EXPECT_FALSE(n.table().IsVisible(n['g']));
  EXPECT_TRUE(n.table().Find(n['g'])->IsShown());
  n.table().Find(n['p'])->style |= wm::kStyleVisible;
  n.table().Find(n['c'])->style &= ~wm::kStyleVisible;
  EXPECT_TRUE(n.table().IsVisible(n['p']));
  EXPECT_FALSE(n.table().IsVisible(n['g']));
}

// Removal order "kodgcp": the owned window o goes first, after its child k; then p's children, top
// first (d was added last), each subtree innermost first (g before c); then p itself. Only x is
// left.
TEST(WindowTableTest, RemovalTakesChildrenAndOwnedWindowsInnermostFirst) {
  Named n;
  n.TopLevel('p');
  n.Child('c', 'p');
  n.Child('g', 'c');
  n.Child('d', 'p');
  n.TopLevel('o', false, 'p');
  n.Child('k', 'o');
  n.TopLevel('x');
  std::string removed;
  for (WindowHandle w : n.table().Remove(n['p'])) removed += n.NameOf(w);
  EXPECT_EQ(removed, "kodgcp");
  EXPECT_EQ(n.TopOrder(), "x");
  EXPECT_EQ(n.table().Size(), 1u);
}

// Worked: g at (1,2) inside c at (5,6) inside p at (10,30) gives 10+5+1 = 16 and 30+6+2 = 38, with
// the size unchanged; an unknown handle gives an empty Rect.
TEST(WindowTableTest, ScreenRectAddsTheParentsOrigins) {
  Named n;
  n.TopLevel('p');
  n.table().Find(n['p'])->rect = Rect::FromSize(10, 30, 200, 100);
  n.Child('c', 'p', Rect::FromSize(5, 6, 50, 40));
  n.Child('g', 'c', Rect::FromSize(1, 2, 3, 4));
  EXPECT_EQ(n.table().ScreenRect(n['g']), Rect::FromSize(16, 38, 3, 4));
  EXPECT_EQ(n.table().ScreenRect(n['p']), Rect::FromSize(10, 30, 200, 100));
  EXPECT_EQ(n.table().ScreenRect(0x999), Rect{});
}

// The class must match exactly and with case; a given title must match exactly, while nullopt
// matches any title. The search runs top first, so upper wins without a title, and the topmost
// "dialog" window never matches.
TEST(WindowTableTest, FindTopLevelByClassAndExactTitleInZOrder) {
  WindowTable table;
  auto add = [&](std::u16string cls, std::u16string title) {
    WindowRecord r;
    r.className = std::move(cls);
    r.text = std::move(title);
    return table.Add(r);
  };
  const WindowHandle lower = add(u"Dialog", u"Phone");
  const WindowHandle upper = add(u"Dialog", u"Other");
  add(u"dialog", u"Phone");
  EXPECT_EQ(table.FindTopLevel(u"Dialog", std::nullopt), upper);
  EXPECT_EQ(table.FindTopLevel(u"Dialog", u"Phone"), lower);
  EXPECT_EQ(table.FindTopLevel(u"Dialog", u"phone"), kNoWindow);
  EXPECT_EQ(table.FindTopLevel(u"Dialo", std::nullopt), kNoWindow);
  EXPECT_EQ(table.FindTopLevel(u"Dialog", u""), kNoWindow);
}

// Depth-first: top-level windows top first (the top-most b before a), then each window's children
// top first ('2' before '1'), with each subtree right after its parent; depth counts levels from
// 0.
TEST(WindowTableTest, ListGoesDepthFirstTopFirst) {
  Named n;
  n.TopLevel('a');
  n.Child('1', 'a');
  n.Child('2', 'a');
  n.Child('x', '1');
  n.TopLevel('b', true);
  std::string order;
  std::string depths;
  for (const WindowInfo& info : n.table().List()) {
    order += n.NameOf(info.handle);
    depths += static_cast<char>('0' + info.depth);
  }
  EXPECT_EQ(order, "ba21x");
  EXPECT_EQ(depths, "00112");
  const std::vector<WindowInfo> list = n.table().List();
  EXPECT_TRUE(list[0].topMost);
  // list[3] is '1', whose parent is a.
  EXPECT_EQ(list[3].parent, n['a']);
}

}  // namespace
}  // namespace orvane::device
