import { render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { successCheck } from './successCheck';

afterEach(() => {
  vi.restoreAllMocks();
  vi.resetModules();
  vi.doUnmock('./player');
});

function reducedMotion(on: boolean) {
  vi.spyOn(window, 'matchMedia').mockImplementation(
    (query: string) => ({ matches: on && query.includes('reduce'), media: query, addEventListener: vi.fn(), removeEventListener: vi.fn() }) as unknown as MediaQueryList,
  );
}

describe('SuccessAnimation', () => {
  it('shows the static tick and completes at once under reduced motion, without loading the player', async () => {
    window.matchMedia ??= (() => ({ matches: false })) as unknown as typeof window.matchMedia;
    reducedMotion(true);
    const play = vi.fn();
    vi.doMock('./player', () => ({ play }));
    const { SuccessAnimation } = await import('./SuccessAnimation');
    const done = vi.fn();
    render(<SuccessAnimation size={100} onComplete={done} />);
    expect(done).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('img', { name: 'Success' }).querySelector('svg')).toHaveAttribute('width', '70');
    expect(play).not.toHaveBeenCalled();
  });

  it('falls back to the tick and still completes when the player fails to load', async () => {
    window.matchMedia ??= (() => ({ matches: false })) as unknown as typeof window.matchMedia;
    reducedMotion(false);
    vi.doMock('./player', () => {
      throw new Error('chunk failed');
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { SuccessAnimation } = await import('./SuccessAnimation');
    const done = vi.fn();
    render(<SuccessAnimation onComplete={done} />);
    await waitFor(() => expect(done).toHaveBeenCalledTimes(1));
    expect(warn.mock.calls[0]?.[0]).toBe('SuccessAnimation: lottie chunk failed to load, falling back to static icon');
    expect(screen.getByRole('img').querySelector('svg')).toBeInTheDocument();
  });

  it('plays once and calls back when the player reports the end', async () => {
    window.matchMedia ??= (() => ({ matches: false })) as unknown as typeof window.matchMedia;
    reducedMotion(false);
    let end!: () => void;
    const play = vi.fn((_el: HTMLElement, onEnd: () => void) => {
      end = onEnd;
      return vi.fn();
    });
    vi.doMock('./player', () => ({ play }));
    const { SuccessAnimation } = await import('./SuccessAnimation');
    const done = vi.fn();
    render(<SuccessAnimation onComplete={done} />);
    await waitFor(() => expect(play).toHaveBeenCalledTimes(1));
    expect(done).not.toHaveBeenCalled();
    end();
    end();
    expect(done).toHaveBeenCalledTimes(1);
  });
});

describe('success-check document', () => {
  it('has the stated canvas, timing, colours and keyframes', () => {
    expect(successCheck).toMatchObject({ v: '5.9.0', w: 200, h: 200, fr: 60, ip: 0, op: 72 });
    const [check, circle] = successCheck.layers;
    expect(check?.nm).toBe('check');
    expect(circle?.nm).toBe('circle');
    const scale = (circle?.ks.s as { k: { t: number; s: number[] }[] }).k;
    expect(scale.map((k) => [k.t, k.s[0]])).toEqual([
      [0, 0],
      [10, 112],
      [16, 100],
    ]);
    const json = JSON.stringify(successCheck);
    expect(json).toContain('[0.3725,0.7137,0.1725,1]');
    expect(json).toContain('[[-32,4],[-10,26],[34,-28]]');
    expect(json).toContain('"x":[0.58],"y":[0]');
    expect(json).toContain('"x":[0.42],"y":[1]');
  });
});
