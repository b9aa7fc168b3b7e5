#pragma once

// A complex value as the transforms keep it: two IEEE doubles, re then im.
struct Complex {
    double re = 0.0;
    double im = 0.0;
};
