// Windows' hooks and lifetime; transitions and bar tweens on real time.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/widgets/widgets_fixture.h"

namespace engine::widgets::testing {
namespace {

// PopIn runs for 0.3 s, or 18 frames of the fixture's default length, and the body's fade is done
// after 0.2 s. The frame counts in the tests below are chosen around these times.
constexpr std::string_view kPopUp = R"(
component PopUp
  size 1200 1920
  pivot 0.5 0.5
  panel Body
    at 100 700
    size 1000 500
  transition PopIn
    tween self scale 0.6 0.6 1 1 0 0.3 out-back
    tween Body alpha 0 1 0 0.2
)";

// A window that counts its hooks and can be told to act inside them.
class CountingWindow : public Window {
 public:
  using Window::Window;
  int inits = 0, shows = 0, hides = 0;
  // Run after the count goes up, so a hook that hides or disposes of the window is still counted.
  // An empty one is passed over.
  std::function<void()> inShown, inHide;

 protected:
  void OnInit() override {
    ++inits;
    SetContent(stage().Create("T", "PopUp"));
  }
  void OnShown() override {
    ++shows;
    if (inShown) inShown();
  }
  void OnHide() override {
    ++hides;
    if (inHide) inHide();
  }
};

class Windows : public WidgetTest {
 protected:
  void SetUp() override { Package(kPopUp); }
};

// Show on a window that is already up calls OnShown again, but a second Hide does nothing. The
// name comes from the content, which OnInit creates on the first Show.
TEST_F(Windows, SetUpOnceShownEachTimeHiddenOncePerRealHideNeverOnDisposal) {
  auto* w = stage().MakeWindow<CountingWindow>();
  w->Show();
  w->Show();
  EXPECT_EQ(w->inits, 1);
  EXPECT_EQ(w->shows, 2);
  EXPECT_EQ(w->name(), "PopUp");
  EXPECT_EQ(stage().FindWindow("PopUp"), w);
  w->Hide();
  w->Hide();
  EXPECT_EQ(w->hides, 1);
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(stage().root().numChildren(), 0u);
  w->Show();
  const Ref<Window> ref(w);
  const Ref<Widget> body(w->content()->GetChild("Body"));
  w->Dispose();
  // Refs read as dead straight after Dispose, while the window's own counter is still read here,
  // before the next frame runs.
  EXPECT_EQ(w->hides, 1) << "disposal is no hide";
  EXPECT_FALSE(ref.IsAlive());
  EXPECT_FALSE(body.IsAlive());
  EXPECT_EQ(stage().root().numChildren(), 0u);
  Frames(1);
  EXPECT_EQ(stage().FindWindow("PopUp"), nullptr);
}

// The list goes from bottom to top. Both windows cover the same area, so the hit at (600, 900)
// falls on the body of whichever is uppermost.
TEST_F(Windows, EachShowRaisesTheWindowToTheTop) {
  auto* a = stage().MakeWindow<CountingWindow>();
  auto* b = stage().MakeWindow<CountingWindow>();
  a->Show();
  b->Show();
  EXPECT_EQ(stage().ShowingWindows(), (std::vector<Window*>{a, b}));
  a->Show();
  EXPECT_EQ(stage().ShowingWindows(), (std::vector<Window*>{b, a}));
  EXPECT_EQ(stage().HitTestStage({600, 900}), a->content()->GetChild("Body"));
}

TEST_F(Windows, AWindowMayHideOrDisposeOfItselfInItsHooks) {
  auto* hider = stage().MakeWindow<CountingWindow>();
  // OnShown runs inside Show, so the window goes away while Show is still on the stack and Show
  // must cope with that.
  hider->inShown = [hider] { hider->Hide(); };
  hider->Show();
  EXPECT_FALSE(hider->isShowing());
  EXPECT_EQ(hider->hides, 1);

  auto* quitter = stage().MakeWindow<CountingWindow>();
  const Ref<Window> ref(quitter);
  quitter->inShown = [quitter] { quitter->Dispose(); };
  quitter->Show();
  EXPECT_FALSE(ref.IsAlive());

  auto* leaver = stage().MakeWindow<CountingWindow>();
  const Ref<Window> leaverRef(leaver);
  // Here Dispose runs inside Hide. The count of one shows that disposing does not call OnHide
  // again.
  leaver->inHide = [leaver] { leaver->Dispose(); };
  leaver->Show();
  leaver->Hide();
  EXPECT_EQ(leaver->hides, 1);
  EXPECT_FALSE(leaverRef.IsAlive());
  Frames(1);
  EXPECT_EQ(stage().root().numChildren(), 0u);
}

TEST_F(Windows, TransitionsRunOnRealTimeWhileTheGameIsPaused) {
  // A time scale of 0 stops game time, so whatever still moves below runs on the frame's real
  // seconds.
  app().world().clock().timeScale = 0;
  auto* w = stage().MakeWindow<CountingWindow>();
  w->Show();
  Transition* pop = w->content()->GetTransition("PopIn");
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(w->content()->GetTransitionAt(0), pop);
  int first = 0, second = 0;
  pop->Play([&] { ++first; });
  EXPECT_FLOAT_EQ(w->content()->scale().x, 0.6f) << "the first key shows at once";
  // Six frames are 0.1 s, a third of the way, so the first callback is still waiting when the
  // replay replaces it.
  Frames(6);
  pop->Play([&] { ++second; });  // replaying replaces the callback
  Frames(30);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(w->content()->scale().x, 1);
  EXPECT_FLOAT_EQ(w->content()->GetChild("Body")->alpha(), 1);

  pop->PlayReverse([&] { ++first; });
  // After 0.15 s in reverse the play head is at 0.15 s, where the body is still partly visible.
  // Twelve more frames make 0.35 s, past the start.
  Frames(9);
  EXPECT_TRUE(pop->playing());
  EXPECT_GT(w->content()->GetChild("Body")->alpha(), 0);
  Frames(12);
  EXPECT_EQ(first, 1);
  EXPECT_FLOAT_EQ(w->content()->GetChild("Body")->alpha(), 0);

  pop->Play([&] { ++first; });
  // Stop jumps to the end state without waiting and without reporting completion.
  pop->Stop();
  EXPECT_FLOAT_EQ(w->content()->scale().x, 1) << "stopping sets the end";
  EXPECT_EQ(first, 1) << "and drops the callback";

  const Ref<Transition> ref(pop);
  pop->Play([&] { ++first; });
  w->Dispose();
  EXPECT_FALSE(ref.IsAlive());
  Frames(30);
  EXPECT_EQ(first, 1) << "disposal drops the callback";
}

TEST_F(Windows, BarTweensRunOnRealTimeAndANewTweenReplacesTheLast) {
  app().world().clock().timeScale = 0;
  ProgressBar* bar = static_cast<ProgressBar*>(stage().root().AddChild(stage().Make<ProgressBar>("Exp")));
  bar->SetMax(200);
  bar->SetValue(50);
  EXPECT_EQ(bar->text(), "25%");
  bar->label = ProgressBar::Label::ValueAndMax;
  int done = 0;
  // Fifteen frames are 0.25 s, half of this tween, so the value lies strictly between 50 and 150.
  bar->TweenValue(150, 0.5f, [&] { ++done; });
  Frames(15);
  EXPECT_GT(bar->value(), 50);
  EXPECT_LT(bar->value(), 150);
  bar->TweenValue(100, 0.25f, [&] { done += 10; });
  Frames(20);
  EXPECT_EQ(bar->value(), 100);
  // The callbacks add different amounts to tell them apart. By now 35 frames, about 0.58 s, have
  // passed, so the first tween would have added its 1 had it not been replaced.
  EXPECT_EQ(done, 10);
  EXPECT_EQ(bar->text(), "100/200");
}

// Each block is tried alone, and the count is read after both are lifted, so a touch held back and
// delivered late would show up too.
TEST_F(Windows, TheModalWaitAndTheSwitchKeepTouchesFromEveryWindow) {
  auto* w = stage().MakeWindow<CountingWindow>();
  w->Show();
  Widget* body = w->content()->GetChild("Body");
  int touches = 0;
  body->onTouchBegin.Add([&] { ++touches; });
  stage().ShowModalWait();
  Tap(*body);
  stage().CloseModalWait();
  stage().SetTouchEnabled(false);
  Tap(*body);
  stage().SetTouchEnabled(true);
  EXPECT_EQ(touches, 0);
  Tap(*body);
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(stage().TouchedWidget(), body);
}

}  // namespace
}  // namespace engine::widgets::testing
