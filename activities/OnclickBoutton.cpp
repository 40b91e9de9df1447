/*
 * Steps through three picks in a cycle, with checker holding the current step. Each pick method
 * shows its item and sets the next step, and the update loop derives from that step which item
 * buttons can be pressed, so the buttons follow a pick at the next update. The general click
 * handler reads the same step and calls the matching pick.
 */
#include "activities/OnclickBoutton.h"

#include "activities/Show.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void OnclickBoutton::reflect(ls::TypeBuilder<OnclickBoutton>& t) {
  t.field("Soap", &OnclickBoutton::Soap)
      .field("Shampo", &OnclickBoutton::Shampo)
      .field("Towel", &OnclickBoutton::Towel)
      .field("BtnMenuPanel", &OnclickBoutton::BtnMenuPanel)
      .field("SoapBtn", &OnclickBoutton::SoapBtn)
      .field("ShampoBtn", &OnclickBoutton::ShampoBtn)
      .field("TowelBtn", &OnclickBoutton::TowelBtn)
      .field("checker", &OnclickBoutton::checker)
      .op("Onclick1", &OnclickBoutton::Onclick1)
      .op("PickShmpo", &OnclickBoutton::PickShmpo)
      .op("PickSoap", &OnclickBoutton::PickSoap)
      .op("PickTowel", &OnclickBoutton::PickTowel);
}
LS_REGISTER_COMPONENT(OnclickBoutton);

namespace {

using activities::show;

// An empty reference, or an object without a button, is passed over.
void setInteractable(const ls::Ref<ls::GameObject>& object, bool on) {
  if (auto* button = object ? object->getComponent<ls::Button>() : nullptr) button->interactable = on;
}

}  // namespace

// If several sequences start, the last one holds the shared reference.
void OnclickBoutton::onStart() { InstanceClick = this; }

void OnclickBoutton::onDestroy() {
  // Cleared only if it still points here, so a sequence that started later keeps its place when
  // this one goes.
  if (InstanceClick == this) InstanceClick.reset();
}

void OnclickBoutton::onUpdate() {
  // checker is a float, but the picks store only 0, 1 and 2, which compare exactly. Any other
  // value leaves the buttons as they are.
  if (checker == 0) {
    // The shampoo button is left as the scene has it.
    setInteractable(SoapBtn, false);
    setInteractable(TowelBtn, false);
  } else if (checker == 1) {
    setInteractable(ShampoBtn, false);
    setInteractable(TowelBtn, false);
    setInteractable(SoapBtn, true);
  } else if (checker == 2) {
    setInteractable(SoapBtn, false);
    setInteractable(ShampoBtn, false);
    setInteractable(TowelBtn, true);
  }
}

void OnclickBoutton::Onclick1() {
  // The else branches matter: each pick changes checker, so separate tests would run from shampoo
  // through soap to towel in one click.
  if (checker == 0)
    PickShmpo();
  else if (checker == 1)
    PickSoap();
  else if (checker == 2)
    PickTowel();
}

// The picks do not test checker themselves; calling one directly sets the step outright.
void OnclickBoutton::PickShmpo() {
  log().info("pick");
  show(Shampo, true);
  show(BtnMenuPanel, false);
  checker = 1;
}

void OnclickBoutton::PickSoap() {
  // Puts away the item that the shampoo pick had shown.
  show(Shampo, false);
  show(Soap, true);
  show(BtnMenuPanel, false);
  checker = 2;
}

void OnclickBoutton::PickTowel() {
  show(Towel, true);
  show(BtnMenuPanel, false);
  checker = 0;
}
