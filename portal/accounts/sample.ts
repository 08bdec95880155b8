// The template users fill in: "Vellora_Accounts_SampleFile.xlsx", made at build time and served from the portal's
// root. Ids and account numbers are text cells: a number cell would keep only 15 digits of a 16-digit demat id
// and drop the leading zeros of an account number.
export const sampleFileName = 'Vellora_Accounts_SampleFile.xlsx';
export const sampleSheetName = 'Accounts';

export const sampleColumns: readonly { heading: string; width: number }[] = [
  { heading: 'User Name', width: 21 },
  { heading: 'Type', width: 11 },
  { heading: 'PAN Number', width: 16 },
  { heading: 'DP ID', width: 16 },
  { heading: 'Client ID', width: 26 },
  { heading: 'UPI', width: 19 },
  { heading: 'Nickname', width: 21 },
  { heading: 'Bank Name', width: 21 },
  { heading: 'Bank Account Number', width: 21 },
  { heading: 'Bank IFSC', width: 16 },
];

/** Two made-up persons: a CDSL account (no DP ID) and an NSDL account. */
export const sampleRows: readonly (readonly string[])[] = [
  ['Aarav Sharma', 'CDSL', 'BKXPS4821M', '--', '1208160012345678', 'aarav.sharma@okaxis', 'Aarav Zerodha', 'State Bank of India', '00123456789', 'SBIN0001707'],
  ['Meera Iyer', 'NSDL', 'CQRPI7305L', 'IN123456', '12345678', 'meera.iyer@ybl', 'Meera Family', 'HDFC Bank', '05021000123456', 'HDFC0000408'],
];
