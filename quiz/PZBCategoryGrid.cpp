/*
 * Builds one button per category from a template, decides which of them open, and passes a pressed
 * category to the round controller. onStart does the building and asks isOpen for each button, so
 * a lock is settled when the grid is built. A press runs SetCategory, which sends the question
 * source first and the start message last, and then hides this object. Showing the object again
 * goes through onEnable, which runs SetCategory without a press.
 */
#include "quiz/PZBCategoryGrid.h"

#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/services/SettingsStore.h"
#include "platform/core/NumberText.h"
#include "quiz/PZBDynamicXML.h"
#include "quiz/PZBGameController.h"
#include "quiz/TextOf.h"

namespace Puzzlebox {

void PZBCategoryGrid::reflect(ls::TypeBuilder<PZBCategoryGrid>& t) {
  t.field("categoryGridObject", &PZBCategoryGrid::categoryGridObject)
      .field("categoryObject", &PZBCategoryGrid::categoryObject)
      .field("thisTransform", &PZBCategoryGrid::thisTransform)
      .field("gameController", &PZBCategoryGrid::gameController)
      .field("startingCategories", &PZBCategoryGrid::startingCategories)
      .field("lockedMessage", &PZBCategoryGrid::lockedMessage)
      .field("lockedColor", &PZBCategoryGrid::lockedColor)
      .field("categories", &PZBCategoryGrid::categories)
      .field("currentCategory", &PZBCategoryGrid::currentCategory)
      .op("SetCategory", &PZBCategoryGrid::SetCategory);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBCategoryGrid);

namespace {

}  // namespace

// With startingCategories at 3, indexes 0 to 2 open at once, and index 3 opens when the category
// at index 2 has its "Completed" setting at 1. An empty entry before i keeps i locked.
bool PZBCategoryGrid::isOpen(int i) {
  if (i < startingCategories) return true;
  // Keeps categories[i - 1] inside the list; index 0 has no category before it and can open by
  // startingCategories alone.
  if (i <= 0 || i > static_cast<int>(categories.size())) return false;
  const Types::Category* previous = categories[i - 1].get();
  return previous && engine().settings().getInt(previous->categoryName + "Completed") == 1;
}

void PZBCategoryGrid::onStart() {
  thisTransform = &gameObject();
  gameController = engine().findWithTag("GameController");
  ls::GameObject* grid = gameObject().find("CategoryGrid");
  if (!grid) grid = engine().find("CategoryGrid");
  categoryGridObject = grid;
  if (grid) categoryObject = grid->find("Category");
  // Without the grid or its template there is nothing to copy, and SetCategory later returns early
  // if the grid is missing.
  if (!grid || !categoryObject) return;

  ls::GameObject& tmpl = *categoryObject;
  const int count = static_cast<int>(categories.size());
  for (int i = 0; i < count; ++i) {
    Types::Category* c = categories[i].get();
    if (!c) continue;
    ls::GameObject* copy = engine().instantiate(tmpl, grid);
    // Position, scale and size are set again from the template, so that a copy does not depend on
    // what parenting it under the grid did to them.
    copy->setLocalPosition(tmpl.localPosition());
    copy->setLocalScale(tmpl.localScale());
    if (auto *from = tmpl.getComponent<ls::RectTransform>(), *to = copy->getComponent<ls::RectTransform>(); from && to)
      to->sizeDelta = from->sizeDelta;
    copy->setActive(true);
    copy->setName(c->categoryName);  // so that each button has a path of its own
    setChildText(copy, "Text", c->categoryName);
    c->categoryObject = copy;
    if (ls::GameObject* icon = copy->find("Icon"))
      if (auto* image = icon->getComponent<ls::Image>()) image->sprite = c->categoryIcon;
    auto* image = copy->getComponent<ls::Image>();
    if (image) image->color = c->categoryColor;

    if (isOpen(i)) {
      // The index is captured by value, so the button keeps its own category after the loop has
      // moved on. The round is started before the object is hidden. A locked button gets no
      // handler in this loop.
      if (auto* b = copy->getComponent<ls::Button>())
        b->clicked.add(*this, [this, i] {
          SetCategory(i);
          gameObject().setActive(false);
        });
      if (auto* events = ls::EventSystem::current(engine())) events->setSelected(grid->child(1));
    } else {
      // Replaces the category name written above; the object itself keeps the category's name.
      setChildText(copy, "Text", lockedMessage);
      if (image) image->color = lockedColor;
    }
  }
  // The template is hidden after the loop, when the last copy has been made from it.
  tmpl.setActive(false);

  auto* layout = grid->getComponent<ls::GridLayoutGroup>();
  auto* rect = grid->getComponent<ls::RectTransform>();
  if (layout && rect) {
    // A fixed column count is taken as it stands; for other constraints the layout works out the
    // columns for this many buttons.
    const int columns = layout->constraint == ls::GridConstraint::FixedColumnCount
                            ? layout->constraintCount
                            : layout->columnCount(static_cast<std::size_t>(count));
    const float height =
        (layout->cellSize.y + layout->spacing.y) * static_cast<float>(columns > 0 ? count / columns : 0);
    // The difference is added because sizeDelta is measured against the anchors and need not equal
    // the height: a rect 100 high that should be 280 gets 180 more.
    rect->sizeDelta.y += height - rect->size().y;
  }
}

void PZBCategoryGrid::onEnable() {
  // An enable that comes before onStart must not start a round; the first round waits for a press.
  if (started()) SetCategory(currentCategory);
}

void PZBCategoryGrid::SetCategory(int setValue) {
  if (!categoryGridObject) return;
  // Covers a bad index and an empty entry alike, so the reference taken below always has a
  // category behind it.
  if (setValue < 0 || setValue >= static_cast<int>(categories.size()) || !categories[setValue]) {
    log().warningf("quiz: [{}] SetCategory: no category {} (there are {})", gameObject().path(), setValue,
                   categories.size());
    return;
  }
  if (!gameController) {
    log().errorf("quiz: [{}] SetCategory: no object tagged \"GameController\"", gameObject().path());
    return;
  }
  Types::Category& c = *categories[setValue];
  // A category with its own source sends no question list. Its address and address type are copied
  // to a component on the controller's object, while the timeouts stay as that component has them;
  // the fetch itself is asked for by the controller's StartGame.
  if (auto* source = c.getComponent<Types::PZBDynamicXML>()) {
    gameController->addComponent<Types::PZBDynamicXML>();
    auto* first = gameController->getComponent<Types::PZBDynamicXML>();
    first->addressType = source->addressType;
    first->xmlAddress = source->xmlAddress;
    if (auto* round = gameController->getComponent<PZBGameController>()) round->dynamicXML = first;
  } else {
    // The message names match operations the controller registers in its reflect. Both must go out
    // before "StartGame", which works on the list the controller holds.
    gameController->sendMessage("SetQuestions", ls::Value(c.questions));
    gameController->sendMessage("SetCategoryName", ls::Value(c.categoryName));
  }
  gameController->sendMessage("StartGame");
}

}  // namespace Puzzlebox
