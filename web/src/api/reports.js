// Back-end commands that save the PDFs the page draws. The commands read
// bytes as a JSON list of numbers, so a byte array is sent in that form.
import { invokeCommand } from '../bridge/bridge.js';

export const byteList = (bytes) => Array.from(bytes);

// Writes a draft into the reports folder without asking; answers its path.
export function saveReportPdf(company, year, bytes) {
  return invokeCommand('save_report_pdf', { company, year, bytes: byteList(bytes) });
}

// Asks where to save through the desktop's save dialog, proposing fileName;
// answers the chosen path, or rejects with "save cancelled".
export function saveAuditPdfFile(fileName, pdfBytes) {
  return invokeCommand('save_audit_pdf_file', { fileName, pdfBytes: byteList(pdfBytes) });
}
