/*
 * Keeps one set of callbacks for the whole program; a call whose pointer is null does nothing, and
 * a later hand-over replaces all of them.
 */
#include "platform/printing/server/user_side.h"

namespace platform {
namespace {
PrintUserSide userSide;
}  // namespace

void HandOverPrintUserSide(const PrintUserSide& side) { userSide = side; }

void ShowScreenBeforeWait() {
  if (userSide.showScreen != nullptr) userSide.showScreen();
}

void ActOnSignalsInWait() {
  if (userSide.actOnSignals != nullptr) userSide.actOnSignals();
}

LoginQuestion TheLoginQuestion() { return userSide.askLogin; }

}  // namespace platform
