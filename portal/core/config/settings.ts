// Build-time settings of the portal: read once from the build's environment, validated, and compiled
// into the script. This file runs in Node (vite.config.ts) and in the tests, so it must not touch the DOM.
// The defaults the shell and the local service share with the portal come from config/vellora.json.
import * as v from 'valibot';
import shared from '../../../config/vellora.json';

export interface PortalSettings {
  /** Origin of the Vellora service; the API lives under `${serviceOrigin}/api`. */
  serviceOrigin: string;
  /** Ten-digit mobile numbers whose users see the administrator pages. */
  adminMobiles: string[];
  /** Public web address of the portal (canonical links, social tags, sitemap; the shell's menu opens it too). */
  publicPortalUrl: string;
  productSiteUrl: string;
  appStoreUrl: string;
  playStoreUrl: string;
  supportEmail: string;
  supportPhone: string;
  /** Google Analytics measurement id; empty = the tag is left out. */
  gaMeasurementId: string;
  /** Microsoft Clarity project id; empty = the tag is left out. */
  clarityProjectId: string;
  /** Base address of the IFSC directory (GET `${ifscDirectory}/${IFSC}`). */
  ifscDirectory: string;
}

/** The environment variable behind each setting. */
export const settingVariables: { readonly [K in keyof PortalSettings]: string } = {
  serviceOrigin: 'VELLORA_SERVICE_ORIGIN',
  adminMobiles: 'VELLORA_ADMIN_MOBILES',
  publicPortalUrl: 'VELLORA_PUBLIC_PORTAL_URL',
  productSiteUrl: 'VELLORA_PRODUCT_SITE_URL',
  appStoreUrl: 'VELLORA_APP_STORE_URL',
  playStoreUrl: 'VELLORA_PLAY_STORE_URL',
  supportEmail: 'VELLORA_SUPPORT_EMAIL',
  supportPhone: 'VELLORA_SUPPORT_PHONE',
  gaMeasurementId: 'VELLORA_GA_ID',
  clarityProjectId: 'VELLORA_CLARITY_ID',
  ifscDirectory: 'VELLORA_IFSC_DIRECTORY',
};

/**
 * Local defaults: a build without any setting talks to the local service on this machine. Addresses that
 * only appear in links and tags point at reserved example domains until a deployment sets them. The shared
 * ones come from config/vellora.json, as the shell's and the service's do.
 */
export const localDefaults: Readonly<Record<keyof PortalSettings, string>> = {
  serviceOrigin: `http://127.0.0.1:${String(shared.servicePort)}`,
  adminMobiles: shared.adminMobiles.join(','),
  publicPortalUrl: shared.publicPortalUrl,
  productSiteUrl: shared.productSiteUrl,
  appStoreUrl: 'https://apps.apple.com/in/app/vellora/id0000000000',
  playStoreUrl: 'https://play.google.com/store/apps/details?id=com.northlake.vellora',
  supportEmail: 'support@vellora.example',
  supportPhone: '+91 80000 00000',
  gaMeasurementId: '',
  clarityProjectId: '',
  // Without its own setting the directory is the stand-in the service answers at its origin.
  ifscDirectory: '',
};

const loopbackHosts = new Set(['127.0.0.1', 'localhost', '[::1]']);

function parseUrl(text: string): URL | undefined {
  try {
    return new URL(text);
  } catch {
    return undefined;
  }
}

// Plain HTTP is only acceptable on this machine: anywhere else the session token would travel in the clear.
function isSecureOrLoopback(url: URL): boolean {
  return url.protocol === 'https:' || (url.protocol === 'http:' && loopbackHosts.has(url.hostname));
}

const webAddress = v.pipe(
  v.string(),
  v.check((s) => {
    const url = parseUrl(s);
    return !!url && (url.protocol === 'https:' || url.protocol === 'http:') && !url.username && !url.password;
  }, 'must be an http(s) address without user name or password'),
);

const schema = v.object({
  serviceOrigin: v.pipe(
    v.string(),
    v.check((s) => {
      const url = parseUrl(s);
      return !!url && url.origin === s && isSecureOrLoopback(url);
    }, 'must be an origin only (scheme, host, optional port; no path or trailing slash), https unless on loopback'),
  ),
  adminMobiles: v.array(v.pipe(v.string(), v.regex(/^\d{10}$/, 'every administrator mobile must have 10 digits'))),
  publicPortalUrl: v.pipe(
    webAddress,
    v.check((s) => !s.endsWith('/'), 'must not end with "/" (page addresses are appended to it)'),
  ),
  productSiteUrl: webAddress,
  appStoreUrl: webAddress,
  playStoreUrl: webAddress,
  supportEmail: v.pipe(v.string(), v.regex(/^[^\s@<>"']+@[^\s@<>"']+\.[^\s@<>"']+$/, 'must be an e-mail address')),
  supportPhone: v.pipe(v.string(), v.regex(/^\+?[\d -]{6,20}$/, 'must be a phone number (digits, spaces, "-", leading "+")')),
  // Both ids are written into inline scripts of index.html: only their documented alphabets are allowed.
  gaMeasurementId: v.pipe(v.string(), v.regex(/^(G-[A-Z0-9]{4,20})?$/, 'must look like G-XXXXXXX')),
  clarityProjectId: v.pipe(v.string(), v.regex(/^([a-z0-9]{4,20})?$/, 'must be lower-case letters and digits')),
  ifscDirectory: v.pipe(
    webAddress,
    v.check((s) => !s.endsWith('/'), 'must not end with "/"'),
    v.check((s) => {
      const url = parseUrl(s);
      return !!url && isSecureOrLoopback(url);
    }, 'must be https unless on loopback'),
  ),
});

/**
 * Reads every setting from `env`, falling back to the local defaults for variables that are not set.
 * Throws one error naming every invalid variable, so a bad build stops before anything is written.
 */
export function readSettings(env: Readonly<Record<string, string | undefined>>): PortalSettings {
  const raw: Record<string, unknown> = {};
  for (const key of Object.keys(settingVariables) as (keyof PortalSettings)[]) {
    let value = (env[settingVariables[key]] ?? localDefaults[key]).trim();
    if (key === 'ifscDirectory' && !value) value = `${String(raw.serviceOrigin)}/ifsc`;
    raw[key] =
      key === 'adminMobiles'
        ? value
            .split(/[\s,;]+/)
            .filter(Boolean)
        : value;
  }
  const result = v.safeParse(schema, raw);
  if (!result.success) {
    const problems = result.issues.map((issue) => {
      const key = issue.path?.[0]?.key as keyof PortalSettings | undefined;
      const name = key ? settingVariables[key] : 'settings';
      return `${name}: ${issue.message} (got ${JSON.stringify(key ? raw[key] : raw)})`;
    });
    throw new Error(`Invalid portal build settings:\n  ${problems.join('\n  ')}`);
  }
  return result.output;
}

/** Build id: the build time in milliseconds as decimal text, or VELLORA_BUILD_ID when given (digits only). */
export function readBuildId(env: Readonly<Record<string, string | undefined>>, now: () => number = Date.now): string {
  const given = env.VELLORA_BUILD_ID?.trim();
  if (given) {
    if (!/^\d{1,20}$/.test(given)) throw new Error(`VELLORA_BUILD_ID: must be decimal digits (got ${JSON.stringify(given)})`);
    return given;
  }
  return String(now());
}
