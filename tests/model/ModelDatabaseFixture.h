// A test fixture for the shared model's definition-backed objects: the settings built from database
// text written in the test (DefinitionDatabaseFixture), plus the colour system that item colours
// are parsed with. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "tests/definitions/DefinitionDatabaseFixture.h"

namespace testing_support
{
class ModelDatabaseFixture : public DefinitionDatabaseFixture
{
protected:
    ModelDatabaseFixture() : previousColors(g_colorSystem) { g_colorSystem = &colors; }
    ~ModelDatabaseFixture() override { g_colorSystem = previousColors; }

    ColorSystem colors;           // the program's colour system while the test runs
    ColorSystem* previousColors;  // restored afterwards
};
}
