// The lights' motion step written plainly: scalar floats, an exact division
// and square root wherever a unit vector is needed. The baseline the SSE step
// is measured against.
#pragma once

void stepLightsPlain();
