import { readFileSync } from 'node:fs';
import { join } from 'node:path';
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

// A resident desktop window must cost nothing while it waits: nothing on the dashboard moves for ever, and
// everything that moves is dropped when the user prefers reduced motion.
describe('dashboard animations', () => {
  const css = readFileSync(join(__dirname, 'dashboard.css'), 'utf8');
  const animations = [...css.matchAll(/([^{}]+)\{[^{}]*?animation:\s*([^;]+);/g)].map((m) => ({
    selector: (m[1] ?? '').trim().split('\n').pop() ?? '',
    value: (m[2] ?? '').trim(),
  }));
  const moving = animations.filter((a) => a.value !== 'none');

  it('each runs a few times and stops', () => {
    expect(moving.length).toBeGreaterThan(0);
    for (const { selector, value } of moving) {
      expect(value, selector).not.toMatch(/\binfinite\b/);
    }
  });

  it('each is dropped under reduced motion', () => {
    const reduced = /@media \(prefers-reduced-motion: reduce\) \{([\s\S]*?)\n\}/.exec(css)?.[1] ?? '';
    for (const { selector } of moving) {
      for (const name of selector.split(',').map((s) => s.trim())) expect(reduced, name).toContain(name);
    }
  });
});
