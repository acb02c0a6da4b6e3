import { useEffect, useRef, useState } from 'react';
import { errorText, inProgramWindow } from '../bridge/bridge.js';
import { loadPdfjs } from '../files/pdfText.js';
import { ErrorBox } from '../ui/Notices.jsx';

const PAGE_WIDTH = 760;

// Whether the view shows a PDF in a frame itself. The program's window does
// not: its viewer lays out its page with inline styles, which the page's
// policy refuses in the frame as well, so the PDF sits in a 300×150 box.
// There, and where there is no viewer (headless browsers), the pages are
// drawn with pdf.js.
export const framesShowPdf = () => !inProgramWindow && globalThis.navigator?.pdfViewerEnabled === true;

// The pages of a PDF drawn one under the other on canvases.
function PdfPages({ blob, title }) {
  const holder = useRef(null);
  const [failure, setFailure] = useState('');

  useEffect(() => {
    const container = holder.current;
    let cancelled = false;
    let task = null;
    setFailure('');
    (async () => {
      const pdfjs = await loadPdfjs();
      const data = new Uint8Array(await blob.arrayBuffer());
      if (cancelled) return;
      task = pdfjs.getDocument({ data, isEvalSupported: false });
      const pdf = await task.promise;
      for (let number = 1; number <= pdf.numPages && !cancelled; number += 1) {
        const page = await pdf.getPage(number);
        const viewport = page.getViewport({ scale: PAGE_WIDTH / page.getViewport({ scale: 1 }).width });
        const canvas = document.createElement('canvas');
        canvas.width = Math.ceil(viewport.width);
        canvas.height = Math.ceil(viewport.height);
        canvas.setAttribute('role', 'img');
        canvas.setAttribute('aria-label', `${title}, page ${number}`);
        canvas.className = 'max-w-full rounded border border-slate-200 bg-white shadow-sm';
        container.appendChild(canvas);
        await page.render({ canvas, viewport }).promise;
        page.cleanup();
      }
    })().catch((reason) => {
      if (!cancelled) setFailure(errorText(reason));
    });
    return () => {
      cancelled = true;
      task?.destroy();
      container.replaceChildren();
    };
  }, [blob, title]);

  return (
    <>
      {failure && <p className="text-sm text-red-700">The preview could not be drawn: {failure}</p>}
      <div ref={holder} className="flex max-h-[720px] flex-col items-center gap-3 overflow-y-auto bg-slate-100 p-3" />
    </>
  );
}

// A rendered PDF shown in the step: in a frame over its object address
// (released when the PDF is replaced or the preview goes), or drawn page by
// page where frames show no PDF.
export default function PdfPreview({ blob, title }) {
  const [url, setUrl] = useState(null);
  const inFrame = framesShowPdf();

  useEffect(() => {
    if (!blob || !inFrame) return undefined;
    const address = URL.createObjectURL(blob);
    setUrl(address);
    return () => {
      URL.revokeObjectURL(address);
      setUrl(null);
    };
  }, [blob, inFrame]);

  if (!blob) return null;
  return (
    <div className="overflow-hidden rounded-xl border border-slate-200 bg-white">
      {inFrame
        ? url && <iframe title={title} src={url} className="h-[720px] w-full" />
        : <PdfPages blob={blob} title={title} />}
    </div>
  );
}

// Under a step's render and save buttons: the failure, the saved file's path
// and the rendered PDF.
export function PdfOutcome({ error, savedPath, pdf, title }) {
  return (
    <>
      <div className="mt-3 flex flex-col gap-2">
        <ErrorBox text={error} />
        {savedPath && <p className="text-sm break-all text-emerald-700">Saved: {savedPath}</p>}
      </div>
      {pdf && (
        <div className="mt-3">
          <PdfPreview blob={pdf} title={title} />
        </div>
      )}
    </>
  );
}
