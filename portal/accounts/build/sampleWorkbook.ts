// Build step: writes the accounts template into the portal's root (and serves it from the dev server).
import type { Plugin } from 'vite';
import { sampleColumns, sampleFileName, sampleRows, sampleSheetName } from '../sample.ts';

export async function sampleWorkbookBytes(): Promise<Uint8Array> {
  const { default: writeXlsxFile } = await import('write-excel-file/node');
  const data = [
    sampleColumns.map((c) => ({ value: c.heading, type: String, fontWeight: 'bold' as const })),
    ...sampleRows.map((row) => row.map((value) => ({ value, type: String }))),
  ];
  const buffer = await writeXlsxFile(data, { sheet: sampleSheetName, columns: sampleColumns.map((c) => ({ width: c.width })) }).toBuffer();
  return new Uint8Array(buffer);
}

export function sampleWorkbook(): Plugin {
  return {
    name: 'vellora-accounts-sample-workbook',
    async generateBundle() {
      this.emitFile({ type: 'asset', fileName: sampleFileName, source: await sampleWorkbookBytes() });
    },
    configureServer(server) {
      server.middlewares.use(`/${sampleFileName}`, (_req, res) => {
        void sampleWorkbookBytes().then((bytes) => {
          res.setHeader('Content-Type', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
          res.end(bytes);
        });
      });
    },
  };
}
