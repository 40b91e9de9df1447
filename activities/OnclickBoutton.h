#pragma once
// The bathing sequence: shampoo, soap and towel are offered in that order. The pick button takes
// the current step's item; each pick shows the item, closes the item menu and moves on, the towel
// back to the shampoo. Each frame only the current step's item button can be pressed. The menu is
// brought back by the scene between steps (see docs/activities.md).

#include "platform/core/Component.h"

class OnclickBoutton : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<OnclickBoutton>& t);

  // The bathing sequence of the running level; set when it starts, cleared when it goes.
  static inline ls::Ref<OnclickBoutton> InstanceClick;

  // scene
  ls::Ref<ls::GameObject> Soap;          // shown when picked
  ls::Ref<ls::GameObject> Shampo;
  ls::Ref<ls::GameObject> Towel;
  ls::Ref<ls::GameObject> BtnMenuPanel;  // the item menu, closed by each pick
  ls::Ref<ls::GameObject> SoapBtn;       // item buttons
  ls::Ref<ls::GameObject> ShampoBtn;
  ls::Ref<ls::GameObject> TowelBtn;
  float checker = 0;                     // run time: the step, 0 shampoo, 1 soap, 2 towel

  // lifecycle
  void onStart() override;    // called once: becomes InstanceClick
  void onUpdate() override;   // called each frame: the step's item button open, the others closed
  void onDestroy() override;  // called at removal

  // buttons
  void Onclick1();    // Pick the current step's item.
  void PickShmpo();
  void PickSoap();
  void PickTowel();
};
