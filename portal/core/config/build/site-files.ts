// Build step for the files around the script: the document head filled from the settings, the optional
// analytics tags, and the generated version.json, robots.txt and sitemap.xml. Static files (icons,
// web.config) live in public/.
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';
import type { PortalSettings } from '../settings';

const portalRoot = fileURLToPath(new URL('../../../', import.meta.url));

export const portalDescription =
  'Vellora helps you track and manage Initial Public Offerings efficiently. Decide if you should apply, and apply for multiple IPOs with multiple accounts seamlessly.';

function escapeAttribute(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function escapeXml(text: string): string {
  return escapeAttribute(text).replace(/'/g, '&apos;');
}

/** The two analytics tags; each only when its id is configured (ids are validated to a safe alphabet). */
export function analyticsTags(settings: Pick<PortalSettings, 'gaMeasurementId' | 'clarityProjectId'>): string {
  const tags: string[] = [];
  const ga = settings.gaMeasurementId;
  if (ga) {
    tags.push(
      `<script async src="https://www.googletagmanager.com/gtag/js?id=${ga}"></script>`,
      `<script>window.dataLayer=window.dataLayer||[];function gtag(){dataLayer.push(arguments);}gtag('js',new Date());gtag('config','${ga}');</script>`,
    );
  }
  const clarity = settings.clarityProjectId;
  if (clarity) {
    tags.push(
      `<script>(function(c,l,a,r,i,t,y){c[a]=c[a]||function(){(c[a].q=c[a].q||[]).push(arguments)};t=l.createElement(r);t.async=1;t.src="https://www.clarity.ms/tag/"+i;y=l.getElementsByTagName(r)[0];y.parentNode.insertBefore(t,y);})(window,document,"clarity","script","${clarity}");</script>`,
    );
  }
  return tags.join('\n    ');
}

export function robotsTxt(publicUrl: string): string {
  return `User-agent: *\nAllow: /\n\nSitemap: ${publicUrl}/sitemap.xml\n`;
}

export function sitemapXml(publicUrl: string): string {
  const entries: [string, string, string][] = [
    ['/', 'weekly', '1.0'],
    ['/dashboard', 'daily', '1.0'],
    ['/login', 'monthly', '0.5'],
    ['/settings', 'monthly', '0.3'],
  ];
  const urls = entries
    .map(
      ([path, changefreq, priority]) =>
        `  <url>\n    <loc>${escapeXml(path === '/' ? `${publicUrl}/` : publicUrl + path)}</loc>\n    <changefreq>${changefreq}</changefreq>\n    <priority>${priority}</priority>\n  </url>`,
    )
    .join('\n');
  return `<?xml version="1.0" encoding="UTF-8"?>\n<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n${urls}\n</urlset>\n`;
}

/** The composition root: app/main.tsx once it exists, the early placeholder in core/ before that. */
function entryModule(): string {
  return existsSync(`${portalRoot}app/main.tsx`) ? '/app/main.tsx' : '/core/main.tsx';
}

export function siteFiles(settings: PortalSettings, buildId: string): Plugin {
  const values: Record<string, string> = {
    PUBLIC_URL: escapeAttribute(settings.publicPortalUrl),
    DESCRIPTION: escapeAttribute(portalDescription),
    ANALYTICS: analyticsTags(settings),
    ENTRY: entryModule(),
  };
  return {
    name: 'vellora-site-files',
    transformIndexHtml: {
      order: 'pre',
      handler(html) {
        return html.replace(/%VELLORA_([A-Z_]+)%/g, (whole, key: string) => {
          const value = values[key];
          if (value === undefined) throw new Error(`index.html: unknown placeholder ${whole}`);
          return value;
        });
      },
    },
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: 'version.json', source: `${JSON.stringify({ version: buildId })}\n` });
      this.emitFile({ type: 'asset', fileName: 'robots.txt', source: robotsTxt(settings.publicPortalUrl) });
      this.emitFile({ type: 'asset', fileName: 'sitemap.xml', source: sitemapXml(settings.publicPortalUrl) });
    },
  };
}
