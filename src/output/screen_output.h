#pragma once

namespace output {

// Shows the tests seven to a page; space at the pause shows the next page, Esc cancels the rest.
// Always finishes the job.
void ShowOnScreen();

}  // namespace output
