import { describe, expect, it } from 'vitest';
import { countUpFrame } from './motion';

describe('count-up frames', () => {
  it.each([
    ['₹25 (8.20%)', 0, '₹0 (8.20%)'],
    ['₹25 (8.20%)', 1, '₹25 (8.20%)'],
    ['₹-12.50 (-3.13%)', 0.5, '₹-10.94 (-3.13%)'],
    ['₹345 - ₹456', 0.5, '₹302 - ₹456'],
    ['₹1,48,200', 1, '₹1,48,200'],
    ['₹1,48,200', 0.5, '₹1,29,675'],
    ['—', 0.5, '—'],
  ])('%s at t=%d', (text, t, frame) => {
    expect(countUpFrame(text, t)).toBe(frame);
  });
});
