// Under "prefers reduced motion" nothing on the first screens animates: the shared styles drop every CSS
// animation and transition, so no animation is left running once the page has settled.
import { expect, test } from './fixtures';

for (const path of ['/dashboard', '/login']) {
  test(`no animation keeps running on ${path} when the user prefers reduced motion`, async ({ page }) => {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(path);
    await page.waitForLoadState('networkidle');
    const running = await page.evaluate(async () => {
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return document
        .getAnimations()
        .filter((a) => a.playState === 'running')
        .map((a) => {
          const target = (a.effect as KeyframeEffect | null)?.target;
          return `${a.constructor.name} ${(a as CSSAnimation).animationName ?? ''} on ${target instanceof Element ? target.className || target.tagName : '?'}`;
        });
    });
    expect(running).toEqual([]);
  });
}
