// The page's result dialogs. Every text the service or a user supplied goes in as a text node.
import { showDialog } from '../../core/widgets';

export function summaryDialog(checked: number, allotted: number): void {
  const first = (
    <p>
      Checked <strong>{checked}</strong> PAN(s).
    </p>
  );
  void showDialog(
    allotted > 0
      ? {
          kind: 'success',
          title: 'Allotment Check Complete! 🎉',
          body: (
            <>
              {first}
              <p>
                <strong className="allot-good-text">{allotted} account(s) received allotment!</strong>
              </p>
            </>
          ),
          timerMs: 4500,
          timerProgressBar: true,
        }
      : {
          kind: 'info',
          title: 'Allotment Check Complete',
          body: (
            <>
              {first}
              <p>No shares allotted. Better luck next time.</p>
            </>
          ),
          timerMs: 4500,
          timerProgressBar: true,
        },
  );
}

export function stillNotRetrievedDialog(name: string, pan: string): void {
  void showDialog({
    kind: 'warning',
    title: 'Still Not Retrieved',
    body: (
      <p>
        Allotment status for <strong>{name}</strong> ({pan}) could not be retrieved. Please try again later.
      </p>
    ),
    timerMs: 4000,
    timerProgressBar: true,
  });
}

export function retryFailedDialog(message: string): void {
  void showDialog({ kind: 'error', title: 'Retry Failed', body: <p>{message}</p> });
}

export function noApplicationDialog(pan: string): void {
  void showDialog({
    kind: 'warning',
    title: 'No Application Found',
    body: (
      <p>
        No application was found for PAN <strong>{pan}</strong> in this IPO.
      </p>
    ),
    timerMs: 4500,
    timerProgressBar: true,
  });
}

export function manualFoundDialog(pan: string, shares: string, ipoName: string): void {
  void showDialog({
    kind: 'success',
    title: 'Allotment Found! 🎉',
    body: (
      <p>
        Great news! PAN <strong>{pan}</strong> has been alloted <strong>{shares}</strong> share(s) of <strong>{ipoName}</strong>.
      </p>
    ),
    timerMs: 4500,
    timerProgressBar: true,
  });
}

export function manualNotAllottedDialog(pan: string): void {
  void showDialog({
    kind: 'info',
    title: 'Application Found — Not Allotted',
    body: <p>PAN {pan}&apos;s application was found, but no shares were allotted. Better luck next time.</p>,
    timerMs: 4500,
    timerProgressBar: true,
  });
}

export function somethingWrongDialog(message: string): void {
  void showDialog({ kind: 'error', title: 'Something Went Wrong', body: <p>{message}</p> });
}
