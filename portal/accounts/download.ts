// Offering a file the portal made as a download (the desktop shell saves it to the Downloads folder).
export function downloadBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken the data by the next task; the address is released after it.
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
