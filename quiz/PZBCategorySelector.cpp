/*
 * Builds a wheel, a grid or both from a list of categories and feeds the round controller one
 * category after another. onStart shuffles if asked, finds the scene nodes, copies the template
 * once per category and ends by offering currentCategory through SetCategory. SetCategory just
 * hands over questions; StartGame starts the round, marks the category as used and moves
 * currentCategory on. onEnable then offers the next category when the chooser is shown again.
 */
#include "quiz/PZBCategorySelector.h"

#include "platform/anim/Animation.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/NumberText.h"
#include "quiz/PZBGameController.h"
#include "quiz/TextOf.h"

namespace Puzzlebox {

void PZBCategorySelector::reflect(ls::TypeBuilder<PZBCategorySelector>& t) {
  t.field("categoryWheelObject", &PZBCategorySelector::categoryWheelObject)
      .field("categoryGridObject", &PZBCategorySelector::categoryGridObject)
      .field("wheelPointer", &PZBCategorySelector::wheelPointer)
      .field("categoryObject", &PZBCategorySelector::categoryObject)
      .field("gameController", &PZBCategorySelector::gameController)
      .field("categories", &PZBCategorySelector::categories)
      .field("currentCategory", &PZBCategorySelector::currentCategory)
      .field("sliceSize", &PZBCategorySelector::sliceSize)
      .field("sliceAngle", &PZBCategorySelector::sliceAngle)
      .field("categoriesToVictory", &PZBCategorySelector::categoriesToVictory)
      .field("victoryCanvas", &PZBCategorySelector::victoryCanvas)
      .field("soundVictory", &PZBCategorySelector::soundVictory)
      .field("randomize", &PZBCategorySelector::randomize)
      .op("SetCategory", &PZBCategorySelector::SetCategory)
      .op("StartGame", &PZBCategorySelector::StartGame);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBCategorySelector);

namespace {

// Gives null when the parent, the child or the child's image is missing, so callers need a single
// test.
ls::Image* childImage(ls::GameObject* parent, const char* child) {
  ls::GameObject* o = parent ? parent->find(child) : nullptr;
  return o ? o->getComponent<ls::Image>() : nullptr;
}

// Copy a button template under `parent` with the template's own size, position and scale.
ls::GameObject* copyTemplate(ls::Engine& engine, ls::GameObject& tmpl, ls::GameObject* parent) {
  ls::GameObject* copy = engine.instantiate(tmpl, parent);
  copy->setLocalPosition(tmpl.localPosition());
  copy->setLocalScale(tmpl.localScale());
  auto* from = tmpl.getComponent<ls::RectTransform>();
  if (auto* to = copy->getComponent<ls::RectTransform>(); from && to) to->sizeDelta = from->sizeDelta;
  // The template may be hidden already: the wheel section of onStart switches it off, and the grid
  // section copies the same one when the grid has no template of its own.
  copy->setActive(true);
  return copy;
}

}  // namespace

std::vector<ls::Ref<Types::Category>>& PZBCategorySelector::ShuffleCategories(
    std::vector<ls::Ref<Types::Category>>& list) {
  const int n = static_cast<int>(list.size());
  // The upper bound is inclusive, so an entry can also swap with itself and stay in place. For
  // three entries the draws are from 0 to 2, 1 to 2 and 2 to 2; an empty list is left alone.
  for (int i = 0; i < n; ++i) std::swap(list[i], list[random().rangeInclusive(i, n - 1)]);
  return list;
}

// Turns an index outside the list and an empty entry into the same null, which callers test before
// use.
Types::Category* PZBCategorySelector::category(int i) const {
  if (i < 0 || i >= static_cast<int>(categories.size())) return nullptr;
  return categories[i].get();
}

ls::GameObject* PZBCategorySelector::wheel() const {
  return categoryWheelObject ? categoryWheelObject->find("WheelHolder/Wheel") : nullptr;
}

void PZBCategorySelector::onStart() {
  // Has to come before the building below, since slice angles, categoryIndex and the button
  // handlers are all tied to positions in the list.
  if (randomize) ShuffleCategories(categories);

  gameController = engine().findWithTag("GameController");
  if (ls::GameObject* w = engine().find("CategoryWheel")) {
    categoryWheelObject = w;
    wheelPointer = w->find("Pointer");
    categoryObject = w->find("WheelHolder/Wheel/Category");
  }
  if (ls::GameObject* g = engine().find("CategoryGrid")) {
    categoryGridObject = g;
    if (ls::GameObject* tmpl = g->find("Category")) categoryObject = tmpl;
  }
  const int count = static_cast<int>(categories.size());

  // The count test also keeps the two divisions below from dividing by zero.
  if (ls::GameObject* w = wheel(); w && categoryObject && count > 0) {
    sliceSize = 1.0f / static_cast<float>(count);
    sliceAngle = static_cast<float>(360 / count);
    for (int i = 0; i < count; ++i) {
      Types::Category* c = category(i);
      if (!c) continue;
      ls::GameObject* copy = copyTemplate(engine(), *categoryObject, w);
      copy->setName(c->categoryName);  // so that each slice has a path of its own
      // With 8 categories a slice fills 0.125 of the circle and spans 45 degrees, so the category
      // at index 2 stands at 90. SetCategory turns the wheel by the opposite angle, -90, to bring
      // that slice back to 0. The icon is moved a further half slice, 22.5 degrees.
      copy->setLocalEulerAngles({0, 0, sliceAngle * static_cast<float>(i)});
      if (ls::Image* slice = childImage(copy, "Slice")) {
        slice->color = c->categoryColor;
        slice->setFillAmount(sliceSize);
      }
      setChildText(copy, "Text", c->categoryName);
      c->categoryObject = copy;
      if (ls::GameObject* icon = copy->find("Icon")) {
        if (auto* image = icon->getComponent<ls::Image>()) image->sprite = c->categoryIcon;
        // Into the middle of its slice.
        icon->rotateAround(w->position(), ls::Vec3::forward(), sliceAngle * 0.5f);
      }
    }
    // Hidden after the slices are copied; the copies were switched on one by one and stay visible.
    categoryObject->setActive(false);
  }

  if (categoryGridObject && categoryObject) {
    for (int i = 0; i < count; ++i) {
      Types::Category* c = category(i);
      if (!c) continue;
      ls::GameObject* copy = copyTemplate(engine(), *categoryObject, categoryGridObject.get());
      copy->setName(c->categoryName);
      setChildText(copy, "Text", c->categoryName);
      // When a wheel was built as well, this replaces the slice stored above, so StartGame hides
      // the grid's button and not the slice.
      c->categoryObject = copy;
      if (ls::Image* icon = childImage(copy, "Icon")) icon->sprite = c->categoryIcon;
      c->categoryIndex = i;
      // The handler holds the position, not the category, so the list must not be reordered once
      // the buttons exist.
      if (auto* b = copy->getComponent<ls::Button>()) b->clicked.add(*this, [this, i] { SetCategory(i); });
    }
    categoryObject->setActive(false);
  }

  SetCategory(currentCategory);
}

void PZBCategorySelector::onEnable() {
  // Before onStart has run there are no nodes or shuffled order to work with; onStart makes this
  // call itself at its end.
  if (started()) SetCategory(currentCategory);
}

void PZBCategorySelector::SetCategory(int setValue) {
  Types::Category* c = category(setValue);
  // This is also reached without a bad caller: once StartGame has moved currentCategory past the
  // last entry, showing the chooser again ends here with a warning.
  if (!c) {
    log().warningf("quiz: [{}] SetCategory: no category {} (there are {})", gameObject().path(), setValue,
                   categories.size());
    return;
  }
  if (ls::GameObject* w = wheel()) {
    // The wheel turns to the category whose round comes next.
    w->setLocalEulerAngles({0, 0, -sliceAngle * static_cast<float>(currentCategory)});
    auto* anim = w->getComponent<ls::Animation>();
    // The clip may sit on the wheel itself or on the outer "CategoryWheel" node; the inner one is
    // tried first.
    if (!anim) anim = categoryWheelObject->getComponent<ls::Animation>();
    if (anim && anim->clip) anim->Play();
    if (gameController) gameController->sendMessage("SetQuestions", ls::Value(c->questions));
  }
  // With both a wheel and a grid the list is sent twice, which does no more than replace it with
  // an equal one.
  if (categoryGridObject && gameController) gameController->sendMessage("SetQuestions", ls::Value(c->questions));
}

void PZBCategorySelector::StartGame() {
  if (gameController) gameController->sendMessage("StartGame");
  // The category has to be marked before currentCategory moves on, or the next one would be hidden
  // and marked in its place.
  if (Types::Category* c = category(currentCategory)) {
    if (c->categoryObject) c->categoryObject->setActive(false);
    c->alreadyUsed = true;
  }
  ++currentCategory;
  // With categoriesToVictory at 3, the third start raises currentCategory to 3, so the screen and
  // sound are in place for the end of that third round. Earlier rounds keep the controller's own.
  if (currentCategory >= categoriesToVictory && gameController)
    if (auto* round = gameController->getComponent<PZBGameController>()) {
      round->victoryCanvas = victoryCanvas;
      round->soundVictory = soundVictory;
    }
}

}  // namespace Puzzlebox
