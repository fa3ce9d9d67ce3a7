// The shader library. One object for the life of the program (g_shaderSystem), filled at
// start-up; main thread (the loader thread waits on its queue through the resource manager).
#pragma once

class ShaderSystem
{
public:
    ShaderSystem() = default;
    virtual ~ShaderSystem() = default;

    // Loads every shader file.
    virtual void loadAll();
};

extern ShaderSystem* g_shaderSystem;
