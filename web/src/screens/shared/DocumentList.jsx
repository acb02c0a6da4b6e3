import { FILE_KIND_LABELS, labelFrom } from '../../ui/labels.js';

export const NO_OCR_TEXT_WARNING = 'No OCR text (Tesseract not installed? Set ORVELLINE_TESSERACT).';

// A client's stored documents as the back end lists them (newest first):
// name, kind and time, with the OCR text of a scan in a closed section. The
// text comes from a file, so it is shown as text with its line breaks.
export default function DocumentList({ documents, emptyText }) {
  if (documents.length === 0) return <p className="text-sm text-slate-500">{emptyText}</p>;
  return (
    <ul aria-label="Documents" className="flex flex-col gap-2">
      {documents.map((doc) => (
        <li key={doc.id} className="rounded-lg border border-slate-200 px-3 py-2 text-sm">
          <div className="flex flex-wrap items-baseline justify-between gap-2">
            <span className="font-medium break-all text-slate-900">{doc.fileName}</span>
            <span className="text-xs text-slate-500">
              {labelFrom(FILE_KIND_LABELS, doc.fileKind)} · {doc.createdAt}
            </span>
          </div>
          {doc.ocrText ? (
            <details className="mt-1">
              <summary className="cursor-pointer text-xs font-medium text-primary">
                OCR text ({doc.ocrText.length} chars)
              </summary>
              <pre className="mt-1 max-h-48 overflow-auto rounded bg-slate-50 p-2 font-mono text-xs whitespace-pre-wrap text-slate-700">
                {doc.ocrText}
              </pre>
            </details>
          ) : (
            doc.fileKind === 'image' && <p className="mt-1 text-xs text-amber-700">{NO_OCR_TEXT_WARNING}</p>
          )}
        </li>
      ))}
    </ul>
  );
}
