#pragma once

// A complex value as the transforms keep it: two IEEE doubles, re then im.
struct Complex {
    double re = 0.0;
    double im = 0.0;
};

inline Complex ComplexAdd(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex ComplexSub(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
inline Complex ComplexMul(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im}; }

// The workbench's value of pi in every angle of its transforms. It is the
// truncated constant on purpose: results are defined with it.
inline constexpr double TransformPi = 3.1415926;
