#pragma once
// A question source that fetches the round's question file at round start, from a web address or a
// local file, instead of the list stored with the scene. The round controller sends it
// "GetXMLFromAddress" and waits `xmlLoadTimeout` seconds; a fetch that ends later still replaces
// the controller's list, from the next question on. The first successful fetch of the run is kept
// for later rounds (also after a scene load); fetch errors show on `xmlLoadErrorCanvas`.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "quiz/Types.h"

#include <string>
#include <vector>

namespace Puzzlebox {
class PZBGameController;
}

namespace Puzzlebox::Types {

class PZBDynamicXML : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBDynamicXML>& t);

  enum class AddressType { Online = 0, Local = 1 };

  AddressType addressType = AddressType::Online;
  ls::Ref<PZBGameController> gameController;  // the scene's round controller, found when created
  std::string xmlAddress;                     // a scene setting
  float xmlLoadTimeout = 1;                   // seconds the round start waits for the fetch
  bool alwaysLoadXML = false;                 // fetch at every round start
  ls::Ref<ls::GameObject> xmlLoadErrorCanvas; // its child "Text" gets the error message
  float requestTimeout = 10;                  // seconds before a fetch that gets no answer fails

  // The list of the last successful fetch of this run, shared by every source.
  static inline std::vector<Question> questionsFromAddress;

  void onWake() override;  // called once: finds the round controller

  // Fetch the question file into the controller; `type` is "Online" or "Local".
  ls::Routine GetXMLFromAddress(std::string type);

  // Get the address fetched for `type`: an absolute local path gets the "file:///" prefix as it
  // stands; a relative one is a file of the game's content folder.
  [[nodiscard]] std::string fetchAddress(const std::string& type) const;
  // Get the message the error panel adds for a fetch error text.
  [[nodiscard]] static std::string errorMessage(const std::string& error);
};

[[nodiscard]] const char* addressTypeName(PZBDynamicXML::AddressType type);

}  // namespace Puzzlebox::Types

LS_ENUM(Puzzlebox::Types::PZBDynamicXML::AddressType, {"Online", Puzzlebox::Types::PZBDynamicXML::AddressType::Online},
        {"Local", Puzzlebox::Types::PZBDynamicXML::AddressType::Local});
