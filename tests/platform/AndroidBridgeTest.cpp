// The Android bridge on the desktop: the share intent, built as the share button builds it, is
// written in full on one line.
#include "app/Runner.h"
#include "platform/services/AndroidBridge.h"
#include "tests/platform/ServiceTestSupport.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

// Builds intents from strings, starts one through the engine's bridge service and compares the
// text that comes out. AndroidClass turns a field name into its constant, AndroidIntent gathers
// action, type and extras, and describe() gives the extras in the same form that startActivity
// puts into the log. AndroidClass is given no engine, yet its reports land in the log of the
// Runner declared before it.
TEST(AndroidBridge, TheShareIntentIsWrittenInFull) {
  Runner run;
  AndroidClass intentClass("android.content.Intent");
  AndroidIntent intent("android.content.Intent");
  intent.setAction(intentClass.getStatic("ACTION_SEND"));
  intent.setType("text/plain");
  intent.putExtra(intentClass.getStatic("EXTRA_SUBJECT"), "Hi Guys Download This Game At");
  intent.putExtra(intentClass.getStatic("EXTRA_TEXT"), "https://play.google.com/store/apps/details?id=x");
  run.engine().service<AndroidBridge>().currentActivity().startActivity(intent);
  EXPECT_EQ(linesStartingWith(run.engine().log(), "intent: "),
            (std::vector<std::string>{
                "intent: start action=android.intent.action.SEND type=text/plain "
                "extra[android.intent.extra.SUBJECT]=\"Hi Guys Download This Game At\" "
                "extra[android.intent.extra.TEXT]=\"https://play.google.com/store/apps/details?id=x\""}));
}

TEST(AndroidBridge, ExtrasKeepTheirOrderAndTheLineStaysOneLine) {
  AndroidIntent intent;
  intent.putExtra("b", "first");
  intent.putExtra("a", "say \"hi\"\nback\\slash");
  // The second "b" takes the slot of the first, so it still comes before "a" with only its value
  // changed.
  intent.putExtra("b", "replaced");
  EXPECT_EQ(intent.describe(), R"(extra[b]="replaced" extra[a]="say \"hi\"\nback\\slash")");
}

TEST(AndroidBridge, AnUnknownStaticFieldIsReportedAndEmpty) {
  Runner run;
  EXPECT_EQ(AndroidClass("android.content.Intent").getStatic("ACTION_SENDTO"), "");
  // ACTION_SEND exists on the Intent class, so this shows that the lookup goes by class and field
  // together, not by field alone.
  EXPECT_EQ(AndroidClass("android.app.Activity").getStatic("ACTION_SEND"), "");
  EXPECT_TRUE(run.engine().log().contains(R"(intent: [android.content.Intent] has no static field "ACTION_SENDTO")"));
  EXPECT_TRUE(run.engine().log().contains(R"(intent: [android.app.Activity] has no static field "ACTION_SEND")"));
}

}  // namespace
}  // namespace ls::test
