// The documents of the form-print page, loaded by that page alone (PDF and ZIP writers are large).
import { rowFileName, type FormRow } from '../rules/forms';
import { applicationFormPdf } from './applicationForm';
import { zipBundle } from './bundle';

export { applicationFormPdf } from './applicationForm';

export async function formFile(row: FormRow, now: number = Date.now()): Promise<{ name: string; blob: Blob }> {
  const data = await applicationFormPdf(row, now);
  return { name: rowFileName(row), blob: new Blob([data as BlobPart], { type: 'application/pdf' }) };
}

/** One ZIP of every row's form. */
export async function formsBundle(rows: readonly FormRow[], now: number = Date.now()): Promise<Blob> {
  const files = [];
  for (const row of rows) files.push({ name: rowFileName(row), data: await applicationFormPdf(row, now) });
  return new Blob([zipBundle(files, now) as BlobPart], { type: 'application/zip' });
}
