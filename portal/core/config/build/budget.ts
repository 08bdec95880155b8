// Holds the first screen to its size budget. The first screen is what a cold start loads before the user
// does anything: the scripts and styles index.html references, everything they import statically, and the
// lazy chunks of the two pages a start can land on (dashboard, login) with their own static imports.
// Sizes are brotli-compressed (quality 11), as the desktop shell stores them.
import { writeFileSync } from 'node:fs';
import { promisify } from 'node:util';
import { brotliCompress, constants as zlib } from 'node:zlib';
import type { Plugin } from 'vite';

export const firstScreenBudgetBytes = 130_000;

/** Lazy chunks that belong to the first screen: the dashboard and login pages. */
export const firstScreenRoutes = [/\/ipo\/pages\/Dashboard[^/]*\.tsx$/, /\/signin\/pages\/Login[^/]*\.tsx$/];

export interface ChunkFigure {
  file: string;
  kind: 'script' | 'style' | 'other';
  raw: number;
  brotli: number;
  firstScreen: boolean;
  source?: string;
}

export interface BundleReport {
  budget: number;
  firstScreen: number;
  files: ChunkFigure[];
}

const compress = promisify(brotliCompress);

/** Runs on the thread pool, so the files of one build compress in parallel. */
export async function brotliSize(data: string | Uint8Array): Promise<number> {
  const compressed = await compress(typeof data === 'string' ? Buffer.from(data) : data, {
    params: { [zlib.BROTLI_PARAM_QUALITY]: 11 },
  });
  return compressed.length;
}

interface OutputChunkLike {
  type: 'chunk';
  fileName: string;
  code: string;
  imports: string[];
  facadeModuleId: string | null;
  isEntry: boolean;
  viteMetadata?: { importedCss: Set<string> };
}

interface OutputAssetLike {
  type: 'asset';
  fileName: string;
  source: string | Uint8Array;
}

type OutputLike = OutputChunkLike | OutputAssetLike;

/** Files of the first screen: what index.html names, lazy route chunks, and their static imports and styles. */
export function firstScreenFiles(bundle: Record<string, OutputLike>, html: string): Set<string> {
  const seeds = new Set<string>();
  for (const match of html.matchAll(/(?:src|href)="\/([^"]+\.(?:js|css))"/g)) if (match[1]) seeds.add(match[1]);
  for (const output of Object.values(bundle)) {
    if (output.type === 'chunk' && output.facadeModuleId && firstScreenRoutes.some((re) => re.test(output.facadeModuleId ?? ''))) {
      seeds.add(output.fileName);
    }
  }
  const seen = new Set<string>();
  const queue = [...seeds];
  while (queue.length) {
    const file = queue.pop() as string;
    if (seen.has(file)) continue;
    seen.add(file);
    const output = bundle[file];
    if (output?.type === 'chunk') {
      queue.push(...output.imports);
      if (output.viteMetadata) queue.push(...output.viteMetadata.importedCss);
    }
  }
  return seen;
}

function kindOf(file: string): ChunkFigure['kind'] {
  if (file.endsWith('.js')) return 'script';
  if (file.endsWith('.css')) return 'style';
  return 'other';
}

/** Figures for every output; fonts and pictures are only compressed when `everything` (they are not budgeted). */
export async function bundleReport(bundle: Record<string, OutputLike>, everything = false): Promise<BundleReport> {
  const htmlAsset = bundle['index.html'];
  const html = htmlAsset?.type === 'asset' ? String(htmlAsset.source) : '';
  const first = firstScreenFiles(bundle, html);
  const files = await Promise.all(
    Object.values(bundle).map(async (output): Promise<ChunkFigure> => {
      const data = output.type === 'chunk' ? output.code : output.source;
      const raw = typeof data === 'string' ? Buffer.byteLength(data) : data.length;
      const kind = kindOf(output.fileName);
      const figure: ChunkFigure = {
        file: output.fileName,
        kind,
        raw,
        brotli: kind !== 'other' || everything ? await brotliSize(data) : raw,
        firstScreen: first.has(output.fileName),
      };
      if (output.type === 'chunk' && output.facadeModuleId) figure.source = output.facadeModuleId;
      return figure;
    }),
  );
  files.sort((a, b) => b.brotli - a.brotli);
  const firstScreen = files
    .filter((f) => f.firstScreen && f.kind !== 'other')
    .reduce((sum, f) => sum + f.brotli, 0);
  return { budget: firstScreenBudgetBytes, firstScreen, files };
}

/** Fails the build when the first screen is over budget; VELLORA_BUNDLE_REPORT=<file> also writes the figures. */
export function firstScreenBudget(): Plugin {
  return {
    name: 'vellora-first-screen-budget',
    apply: 'build',
    async writeBundle(_options, bundle) {
      const reportPath = process.env.VELLORA_BUNDLE_REPORT;
      const report = await bundleReport(bundle as unknown as Record<string, OutputLike>, !!reportPath);
      if (reportPath) writeFileSync(reportPath, JSON.stringify(report, null, 2));
      const kb = (n: number) => (n / 1000).toFixed(1);
      const line = `first screen: ${kb(report.firstScreen)} KB brotli (budget ${kb(report.budget)} KB)`;
      if (report.firstScreen > report.budget) {
        const heavy = report.files
          .filter((f) => f.firstScreen && f.kind !== 'other')
          .map((f) => `  ${f.file}: ${kb(f.brotli)} KB`)
          .join('\n');
        this.error(`${line} — over budget:\n${heavy}`);
      }
      this.info(line);
    },
  };
}
