#include "quiz/PZBDynamicXML.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/services/WebRequest.h"
#include "quiz/PZBGameController.h"

#include <filesystem>
#include <memory>

namespace Puzzlebox::Types {

void PZBDynamicXML::reflect(ls::TypeBuilder<PZBDynamicXML>& t) {
  t.field("addressType", &PZBDynamicXML::addressType)
      .field("gameController", &PZBDynamicXML::gameController)
      .field("xmlAddress", &PZBDynamicXML::xmlAddress)
      .field("xmlLoadTimeout", &PZBDynamicXML::xmlLoadTimeout)
      .field("alwaysLoadXML", &PZBDynamicXML::alwaysLoadXML)
      .field("xmlLoadErrorCanvas", &PZBDynamicXML::xmlLoadErrorCanvas)
      .field("requestTimeout", &PZBDynamicXML::requestTimeout)
      .op("GetXMLFromAddress", &PZBDynamicXML::GetXMLFromAddress);
}
LS_REGISTER_COMPONENT(Puzzlebox::Types::PZBDynamicXML);

const char* addressTypeName(PZBDynamicXML::AddressType type) {
  return type == PZBDynamicXML::AddressType::Local ? "Local" : "Online";
}

void PZBDynamicXML::onWake() {
  if (!gameController) gameController = engine().findObjectOfType<PZBGameController>();
}

std::string PZBDynamicXML::fetchAddress(const std::string& type) const {
  if (type != "Local") return xmlAddress;
  // A relative path names a file the game ships: it is read from the content folder, wherever
  // the game was installed ("questions/general.xml").
  if (!xmlAddress.empty() && !std::filesystem::path(xmlAddress).is_absolute())
    return "file://" + (std::filesystem::absolute(engine().config().contentDir) / xmlAddress).lexically_normal().string();
  return "file:///" + xmlAddress;
}

std::string PZBDynamicXML::errorMessage(const std::string& error) {
  if (error.find("404") != std::string::npos) return "Question list can't be found (404)";
  if (error.find("Host Not Found") != std::string::npos) return "Internet connection problem";
  if (error.find("Failed") != std::string::npos) return "Question list can't be found";
  return error;
}

ls::Routine PZBDynamicXML::GetXMLFromAddress(std::string type) {
  if (xmlAddress.empty()) co_return;
  if (!questionsFromAddress.empty() && !alwaysLoadXML) {
    if (gameController) gameController->questions = questionsFromAddress;
    co_return;
  }

  ls::WebRequest::Options options;
  options.timeoutSeconds = requestTimeout > 0 ? requestTimeout : 10;
  // Held by the routine: a quiz switched off mid-fetch drops it, which cancels the transfer.
  std::shared_ptr<ls::WebRequest> request = ls::WebRequest::get(fetchAddress(type), options);
  // A file of the device is read before the round's wait starts: it takes a moment on any device,
  // and the round then has the same questions however fast frames go (the headless runner and a
  // replay of a window session see what the player saw).
  if (type == "Local") request->wait();
  // Polled once a frame: with a waitUntil predicate that captured the request, the sanitizer build
  // saw the request's count released twice when the routine ended.
  while (!request->isDone()) co_await ls::nextFrame();

  if (!request->error().empty()) {
    log().errorf("quiz: [{}] {}", gameObject().path(), request->error());
    if (ls::GameObject* panel = xmlLoadErrorCanvas.get()) {
      panel->setActive(true);
      ls::GameObject* text = panel->find("Text");
      if (auto* t = text ? text->getComponent<ls::Text>() : nullptr) t->text += errorMessage(request->error());
    }
    co_return;
  }
  if (!gameController) {
    log().errorf("quiz: [{}] no PZBGameController in the scene to take the fetched questions", gameObject().path());
    co_return;
  }
  // A response that is no question file leaves both lists as they were (LoadXml logs why).
  if (!gameController->LoadXml(request->text(), false).ok()) co_return;
  questionsFromAddress = gameController->questions;
}

}  // namespace Puzzlebox::Types
