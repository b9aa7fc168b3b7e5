// Numbers written as the desktop writes them.

// C's %.{precision}g, which QString::number(value, 'g', precision) gives:
// the shorter of fixed and exponent form, trailing zeros dropped, and an
// exponent of at least two digits ("1.5e+07").
export function formatG(value, precision = 6) {
  if (!Number.isFinite(value)) return Number.isNaN(value) ? "nan" : value > 0 ? "inf" : "-inf";
  if (value === 0) return Object.is(value, -0) ? "-0" : "0";
  const p = Math.max(1, precision);
  const exponent = Number(value.toExponential(p - 1).split("e")[1]);
  let text;
  if (exponent < -4 || exponent >= p) {
    const [mantissa, power] = value.toExponential(p - 1).split("e");
    const sign = power.startsWith("-") ? "-" : "+";
    const digits = power.replace(/^[+-]/, "").padStart(2, "0");
    text = `${trimZeros(mantissa)}e${sign}${digits}`;
  } else {
    text = trimZeros(value.toFixed(Math.max(0, p - 1 - exponent)));
  }
  return text;
}

function trimZeros(text) {
  return text.includes(".") ? text.replace(/\.?0+$/, "") : text;
}

// QString::number(value, 'f', decimals).
export function formatFixed(value, decimals) {
  return value.toFixed(decimals);
}
