// The program's application object for the whole test program, with its home in a temporary
// folder: the dialogs and the designer window need one, and the designer keeps its settings there.
#include "support/TestApplication.h"

#include <gtest/gtest.h>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { testapp::ensureApplication(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
