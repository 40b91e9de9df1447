/*
 * Builds a plain-text send intent when the reflected "shareus" operation runs, and starts it on
 * the current Android activity.
 */
#include "progress/share.h"

#include "platform/services/AndroidBridge.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void share::reflect(ls::TypeBuilder<share>& t) { t.op("shareus", &share::shareus); }
LS_REGISTER_COMPONENT(share);

void share::shareus() {
  ls::AndroidClass intentClass("android.content.Intent");
  ls::AndroidIntent intent("android.content.Intent");
  // The action and the extra keys are static fields of the Java class, so they are read through
  // intentClass, while intent is the object being filled.
  intent.setAction(intentClass.getStatic("ACTION_SEND"));
  intent.setType("text/plain");
  intent.putExtra(intentClass.getStatic("EXTRA_SUBJECT"), "Hi Guys Download This Game At");
  // The address alone: the share target puts it after the subject.
  intent.putExtra(intentClass.getStatic("EXTRA_TEXT"), engine().service<ls::BuildSettings>().storePageAddress());
  engine().service<ls::AndroidBridge>().currentActivity().startActivity(intent);
}
