// @vitest-environment node
import { randomBytes } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { bundleReport, firstScreenBudget, firstScreenBudgetBytes, firstScreenFiles } from './budget';
import { analyticsTags, robotsTxt, sitemapXml } from './site-files';

function chunk(fileName: string, imports: string[] = [], facadeModuleId: string | null = null, css: string[] = [], code = 'x') {
  return { type: 'chunk' as const, fileName, code, imports, facadeModuleId, isEntry: false, viteMetadata: { importedCss: new Set(css) } };
}
function asset(fileName: string, source: string | Uint8Array = 'a') {
  return { type: 'asset' as const, fileName, source };
}

const html = '<script type="module" src="/assets/index.js"></script><link rel="stylesheet" href="/assets/index.css">';

const bundle = {
  'index.html': asset('index.html', html),
  'assets/index.js': chunk('assets/index.js', ['assets/vendor.js']),
  'assets/vendor.js': chunk('assets/vendor.js'),
  'assets/index.css': asset('assets/index.css'),
  'assets/Dashboard.js': chunk('assets/Dashboard.js', ['assets/format.js'], '/p/portal/ipo/pages/Dashboard.tsx', ['assets/Dashboard.css']),
  'assets/Dashboard.css': asset('assets/Dashboard.css'),
  'assets/format.js': chunk('assets/format.js'),
  'assets/LoginPage.js': chunk('assets/LoginPage.js', [], '/p/portal/signin/pages/LoginPage.tsx'),
  'assets/DetailPage.js': chunk('assets/DetailPage.js', ['assets/format.js', 'assets/chart.js'], '/p/portal/ipo/pages/DetailPage.tsx'),
  'assets/chart.js': chunk('assets/chart.js'),
  'assets/font.woff2': asset('assets/font.woff2', new Uint8Array(50_000)),
};

describe('first screen', () => {
  it('is the entry with its imports and styles plus the dashboard and login routes, nothing else', () => {
    expect([...firstScreenFiles(bundle, html)].sort()).toEqual(
      ['assets/Dashboard.css', 'assets/Dashboard.js', 'assets/LoginPage.js', 'assets/format.js', 'assets/index.css', 'assets/index.js', 'assets/vendor.js'].sort(),
    );
  });

  it('fails the build over budget and passes under it', async () => {
    const heavy = { ...bundle, 'assets/vendor.js': { ...chunk('assets/vendor.js'), code: randomBytes(firstScreenBudgetBytes + 5000).toString('base64') } };
    const plugin = firstScreenBudget();
    const hook = plugin.writeBundle as unknown as (this: unknown, o: unknown, b: unknown) => Promise<void>;
    const context = {
      error: (message: string) => {
        throw new Error(message);
      },
      info: () => undefined,
    };
    await expect(hook.call(context, {}, heavy)).rejects.toThrow(/over budget[\s\S]*assets\/vendor\.js/);
    await expect(hook.call(context, {}, bundle)).resolves.toBeUndefined();
    const report = await bundleReport(bundle);
    expect(report.files.find((f) => f.file === 'assets/font.woff2')).toMatchObject({ kind: 'other', firstScreen: false });
  });
});

describe('site files', () => {
  it.each([
    [{ gaMeasurementId: '', clarityProjectId: '' }, [], ['googletagmanager', 'clarity.ms']],
    [{ gaMeasurementId: 'G-ABC123', clarityProjectId: '' }, ['gtag/js?id=G-ABC123', "gtag('config','G-ABC123')"], ['clarity.ms']],
    [{ gaMeasurementId: '', clarityProjectId: 'k3x9q2' }, ['clarity.ms/tag/', '"k3x9q2"'], ['googletagmanager']],
  ])('analytics tags for %j', (ids, present, absent) => {
    const tags = analyticsTags(ids);
    for (const text of present) expect(tags).toContain(text);
    for (const text of absent) expect(tags).not.toContain(text);
    if (present.length) expect(tags).toMatch(/async/);
  });

  it('writes robots.txt and a sitemap of the four public addresses', () => {
    expect(robotsTxt('https://portal.example')).toBe('User-agent: *\nAllow: /\n\nSitemap: https://portal.example/sitemap.xml\n');
    const xml = sitemapXml('https://portal.example');
    const entries = [...xml.matchAll(/<loc>(.*?)<\/loc>\s*<changefreq>(.*?)<\/changefreq>\s*<priority>(.*?)<\/priority>/g)].map((m) => m.slice(1));
    expect(entries).toEqual([
      ['https://portal.example/', 'weekly', '1.0'],
      ['https://portal.example/dashboard', 'daily', '1.0'],
      ['https://portal.example/login', 'monthly', '0.5'],
      ['https://portal.example/settings', 'monthly', '0.3'],
    ]);
  });
});
