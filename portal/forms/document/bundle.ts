// Many forms in one ZIP file. The PDFs are small and partly compressed already; a light deflate is enough.
import { zipSync } from 'fflate';

export interface BundleFile {
  name: string;
  data: Uint8Array;
}

/** Names are made unique ("name (2).pdf") so no form in the bundle hides another. */
export function zipBundle(files: readonly BundleFile[], now: number = Date.now()): Uint8Array {
  const entries: Record<string, [Uint8Array, { level: 0 | 1 | 6; mtime: number }]> = {};
  for (const file of files) {
    let name = file.name;
    for (let n = 2; name in entries; n++) name = file.name.replace(/(\.[^.]*)?$/, (ext) => ` (${String(n)})${ext}`);
    entries[name] = [file.data, { level: 1, mtime: now }];
  }
  return zipSync(entries);
}
