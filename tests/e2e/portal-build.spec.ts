// The built portal as a browser gets it: the document head, the files beside index.html, self-hosted fonts,
// and no request to anything but the portal's own origin and the service.
import { expect, stack, test } from './fixtures';

test('the document as served: head from the build, one root element, no analytics without ids', async ({ request }) => {
  // Any page address answers the same document; the frame changes title and tags only once it runs.
  const html = await (await request.get('/accounts/edit/42')).text();
  const head = html.slice(0, html.indexOf('</head>'));
  const meta = (attr: string, name: string) => new RegExp(`<meta ${attr}="${name.replace(/[.:]/g, '\\$&')}" content="([^"]*)"`).exec(head)?.[1];
  expect(head).toContain('<title>Vellora Web Portal</title>');
  expect(meta('name', 'description')).toMatch(/^Vellora helps you track and manage Initial Public Offerings efficiently\. Decide if you should apply/);
  expect(meta('name', 'robots')).toBe('index, follow');
  expect(meta('http-equiv', 'Cache-Control')).toBe('no-cache, no-store, must-revalidate');
  expect(meta('property', 'og:type')).toBe('website');
  expect(meta('name', 'twitter:card')).toBe('summary');
  expect(meta('property', 'og:image')).toMatch(/^https?:\/\/[^/]+\/favicon\.png$/);
  expect(head).toMatch(/<link rel="canonical" href="https?:\/\/[^"]+\/"/);
  expect(head).toContain('<link rel="icon" type="image/svg+xml" href="/icon.svg" />');
  expect(head).toContain('<link rel="apple-touch-icon" sizes="180x180" href="/apple-icon.png" />');
  // The theme step runs before the script and style sheet are even requested.
  expect(head.indexOf("setAttribute('data-theme', 'light')")).toBeLessThan(head.indexOf('/assets/'));
  expect(head).toMatch(/<script type="module" crossorigin src="\/assets\/index-[\w-]+\.js"><\/script>/);
  // The root holds only the static first-paint sidebar until React takes over.
  expect(html).toMatch(/<div id="root"><div class="v-frame" aria-hidden="true"><aside class="v-sidebar">/);
  expect(html).not.toMatch(/googletagmanager|clarity\.ms/);
});

test('light theme and self-hosted fonts; nothing is requested outside this machine', async ({ page, consoleLines }) => {
  const requested: string[] = [];
  page.on('request', (request) => requested.push(request.url()));
  await page.goto('/dashboard');
  await page.waitForLoadState('networkidle');

  expect(await page.evaluate(() => [document.documentElement.dataset.theme, localStorage.getItem('vellora-theme')])).toEqual(['light', 'light']);
  const fonts = await page.evaluate(async () => {
    const faces = [...(await document.fonts.load('400 16px Inter')), ...(await document.fonts.load('500 16px Inter')), ...(await document.fonts.load('italic 400 16px "EB Garamond"'))];
    return faces.map((f) => `${f.family} ${f.weight} ${f.style} ${f.status}`);
  });
  expect(fonts).toEqual(['Inter 400 normal loaded', 'Inter 500 normal loaded', 'EB Garamond 400 italic loaded']);

  const allowed = [new URL(stack.portalOrigin).origin, new URL(stack.serviceOrigin).origin];
  const outside = requested.filter((url) => !url.startsWith('data:') && !allowed.includes(new URL(url).origin));
  expect(outside).toEqual([]);
  expect(consoleLines).toContain('log: Vellora App loaded - Ready!');
});

test('version.json, robots.txt, sitemap.xml, web.config and the icons are served beside index.html', async ({ request }) => {
  const version = await request.get('/version.json');
  expect(version.ok()).toBe(true);
  expect(await version.json()).toEqual({ version: expect.stringMatching(/^\d{13,}$/) });

  const robots = await (await request.get('/robots.txt')).text();
  expect(robots).toMatch(/^User-agent: \*\nAllow: \/\n/);
  expect(robots).toMatch(/Sitemap: https?:\/\/\S+\/sitemap\.xml/);

  const sitemap = await (await request.get('/sitemap.xml')).text();
  expect([...sitemap.matchAll(/<priority>(.*?)<\/priority>/g)].map((m) => m[1])).toEqual(['1.0', '1.0', '0.5', '0.3']);

  const webConfig = await (await request.get('/web.config')).text();
  expect(webConfig).toContain('<action type="Rewrite" url="/index.html" />');
  expect(webConfig).toMatch(/<location path="version\.json">[\s\S]*no-cache, no-store, must-revalidate/);

  for (const [file, side] of [
    ['/favicon.png', 48],
    ['/apple-icon.png', 180],
  ] as const) {
    const png = await (await request.get(file)).body();
    expect(png.subarray(1, 4).toString('latin1'), file).toBe('PNG');
    expect(png.readUInt32BE(16), file).toBe(side);
    expect(png.length, file).toBeLessThan(8000);
  }
  expect(await (await request.get('/icon.svg')).text()).toMatch(/^<svg /);
});
