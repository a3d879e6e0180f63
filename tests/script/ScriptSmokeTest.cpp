/*
 * Quick check that an expression evaluates and that a compiled script runs and leaves its result
 * readable.
 */
#include "platform/script/ScriptEngine.h"
#include <gtest/gtest.h>
using namespace platform;
TEST(Smoke, Basic) {
    ScriptEngine e;
    EXPECT_EQ(e.evaluate("1 + 2 * 3").toInt64(), 7);
    e.compile("var x: Integer; function F(a: Integer): Integer; begin Result := a * 2; end; begin x := "
              "F(21); end.");
    e.execute();
    EXPECT_EQ(e.variable("x").toInt64(), 42);
}
