#pragma once
// The text layer's body text service (model/BodyTextService.h).

namespace pellon {

// Installs the service; the text library's class registration does it when the program starts.
void InstallBodyTextService();

}  // namespace pellon
