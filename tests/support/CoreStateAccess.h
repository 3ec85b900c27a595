#pragma once

#include "engine/CorvellanCore.h"

namespace corvellan::test {

/// Puts the core in a state that only a run or the power-off timer would otherwise reach, for tests of
/// what the programs do in that state.
struct CoreStateAccess
{
    static RunState& of(CorvellanCore& core) { return core.m_runState; }
};

} // namespace corvellan::test
